/*
 * Reads the tracked files once in the constructor and then only filters that list, so typing a
 * query never runs git again. The list is a snapshot: a file tracked later appears only when a new
 * provider is made.
 */
#include "Controllers/QuickLaunch/CommandProviders/RepositoryFileCommandProvider.h"

#include <QFileInfo>

#include "Controls/FileTypeIconService.h"
#include "Git/Commands/Repository/ListTrackedFilesGitCommand.h"
#include "Platform/Log.h"
#include "Utils/FuzzyMatch.h"

namespace {

// The text after the last slash: "src/ui/Main.cpp" gives "Main.cpp", and a path without a slash is
// returned whole.
QString fileName(const RepositoryFile& file) {
    return file.filePath.section(QLatin1Char('/'), -1);
}

} // namespace

RepositoryFileCommandProvider::RepositoryFileCommandProvider(std::shared_ptr<const GitModule> gitModule)
    : gitModule_(std::move(gitModule)) {
    if (!gitModule_)
        return;
    const GitResult<QStringList> files = listTrackedFiles(*gitModule_);
    if (!files) {
        TARN_LOG_ERROR("Cannot list the repository's files: {}", files.error().description());
        return;
    }
    for (const QString& path : *files)
        allFiles_.append(RepositoryFile{path});
}

CommandProviderItem RepositoryFileCommandProvider::fileItem(const RepositoryFile& file) {
    CommandProviderItem item;
    item.kind = CommandProviderItem::Kind::argument;
    item.title = fileName(file);
    item.secondaryText = file.filePath;
    // The suffix is what follows the last dot, so "archive.tar.gz" asks for the icon of "gz" and
    // "Makefile" for that of an empty suffix.
    item.icon = FileTypeIconService::shared().icon(QFileInfo(item.title).suffix());
    item.value = QVariant::fromValue(file);
    return item;
}

void RepositoryFileCommandProvider::update(const QString& query) {
    items_.clear();
    items_.append(CommandProviderItem::header(QStringLiteral("Repository Files")));
    for (const RepositoryFile& file :
         fuzzyFilter(query, allFiles_, fileName, [](const RepositoryFile& item) { return item.filePath; }))
        items_.append(fileItem(file));
}

#include "Commands/SimpleCommands/RescanUserRepositoriesCommand.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <QDir>

#include "Extensions/Stopwatch.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/GitModule.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Services/RepositoryManager.h"
#include "Utils/FileNameBytes.h"

namespace {

// An ignored path covers itself and everything below it, by whole path components: "/src/a" covers
// "/src/a/b" but not "/src/ab".
bool isIgnored(const QString& path, const QStringList& ignore) {
    for (const QString& entry : ignore) {
        if (entry.isEmpty() || !path.startsWith(entry))
            continue;
        if (path.size() == entry.size() || entry.endsWith(QLatin1Char('/')) ||
            path[entry.size()] == QLatin1Char('/'))
            return true;
    }
    return false;
}

QString withoutTrailingSlash(QString path) {
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

void findRecursive(const QString& folder, const QStringList& ignore, QStringList& found, uint8_t level) {
    if (level == 0 || isIgnored(folder, ignore))
        return;
    std::error_code error;
    // Folder names are bytes: one that is not UTF-8 is still walked, and what it holds is still found.
    std::filesystem::directory_iterator entries(
        std::filesystem::path(FileNameBytes::encode(folder).toStdString()), error);
    if (error) {
        TARN_LOG_WARNING("Cannot list '{}': {}", folder, error.message());
        return;
    }
    QStringList subfolders;
    const std::filesystem::directory_iterator end;
    for (; entries != end; entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        const QString path = FileNameBytes::decode(entry.path().native());
        if (isIgnored(path, ignore))
            continue;
        std::error_code statusError;
        // A symbolic link is no folder here, whatever it points to.
        const bool isLink = entry.is_symlink(statusError);
        const bool isDirectory = !statusError && !isLink && entry.is_directory(statusError);
        if (statusError) {
            TARN_LOG_WARNING("{}", statusError.message());
            continue;
        }
        if (!isDirectory)
            continue;
        if (entry.path().filename() == ".git") {
            if (OpenRepositoryGitCommand::repositoryKind(folder) == RepositoryKind::repository) {
                found.push_back(folder);
                return;
            }
            continue;
        }
        subfolders.push_back(path);
    }
    if (error)
        TARN_LOG_WARNING("Cannot list all of '{}': {}", folder, error.message());
    for (const QString& subfolder : subfolders)
        findRecursive(subfolder, ignore, found, static_cast<uint8_t>(level - 1));
}

} // namespace

RescanUserRepositoriesCommand::RescanUserRepositoriesCommand(RepositoryManager& list)
    : list_(list) {}

QStringList RescanUserRepositoriesCommand::findGitRepositories(const QString& folder,
                                                               const QStringList& ignore, uint8_t depth) {
    const Stopwatch stopwatch(QStringLiteral("scan git repos in '") + folder + QLatin1Char('\''));
    QStringList found;
    findRecursive(folder, ignore, found, depth);
    stopwatch.traceElapsedTime();
    return found;
}

QStringList RescanUserRepositoriesCommand::walkIgnoreList(const QStringList& ignore) {
    QStringList walk;
    for (const QString& entry : ignore)
        walk.push_back(withoutTrailingSlash(entry));
    return walk;
}

QStringList RescanUserRepositoriesCommand::scanFolder(const QString& folder) {
    const QStringList found =
        findGitRepositories(withoutTrailingSlash(folder), walkIgnoreList(list_.ignore), list_.scanDepth);
    list_.addRepositories(found, false);
    list_.save();
    return found;
}

void RescanUserRepositoriesCommand::execute(bool reset) {
    struct Settings {
        QStringList sourceDirs;
        QStringList ignore;
        uint8_t scanDepth;
    };
    // The list belongs to the main thread: it is reset and read there, once, at the start.
    RepositoryManager& list = list_;
    const std::optional<Settings> read = runOnMainAndWait([&list, reset] {
        if (reset) {
            list.ignore.clear();
            list.repositories.clear();
        }
        return Settings{list.sourceDirs, list.ignore, list.scanDepth};
    });
    if (!read)
        return; // the application quit before the rescan began
    const Settings& settings = *read;
    const QStringList ignore = walkIgnoreList(settings.ignore);

    const QString home = QDir::homePath();
    QStringList found;
    for (const QString& sourceDir : settings.sourceDirs) {
        const QString folder = withoutTrailingSlash(sourceDir);
        if (folder == home) {
            TARN_LOG_WARNING("Skip scanning new repos in '{}'. Select more specific directory", sourceDir);
            continue;
        }
        found += findGitRepositories(folder, ignore, settings.scanDepth);
    }
    runOnMain([&list, found] {
        list.addRepositories(found, false);
        list.save();
    });
}

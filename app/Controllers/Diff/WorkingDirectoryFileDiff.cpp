#include "Controllers/Diff/WorkingDirectoryFileDiff.h"

#include <algorithm>

#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Models/RevisionErrors.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace WorkingDirectoryFileDiff {

Settings Settings::read(const UserDefaults& defaults) {
    Settings settings;
    settings.contextSize = static_cast<int>(defaults.value(::Settings::contextSize));
    settings.ignoreWhitespaces = defaults.value(::Settings::diffIgnoreWhitespaces);
    settings.showEntireFile = defaults.value(::Settings::diffShowEntireFile);
    return settings;
}

GitResult<std::shared_ptr<const DiffContent>> load(const std::shared_ptr<const GitModule>& gitModule,
                                                   const std::shared_ptr<const ChangedFile>& file,
                                                   const Settings& settings, bool loadLargeUntrackedFiles,
                                                   bool resolvedConflict) {
    return GetWorkingDirectoryFileChangesGitCommand::executeInternal(
        gitModule, file, nullptr, settings.contextSize, settings.ignoreWhitespaces, settings.showEntireFile,
        loadLargeUntrackedFiles, resolvedConflict);
}

GitResult<std::shared_ptr<const DiffContent>> loadAmended(const std::shared_ptr<const GitModule>& gitModule,
                                                          const std::shared_ptr<const ChangedFile>& file,
                                                          const Settings& settings,
                                                          bool loadLargeUntrackedFiles) {
    const auto read = [&](const QString& revision) {
        const WorkingDirectoryRevisionDiffTarget::Amend target(revision);
        return GetWorkingDirectoryFileChangesGitCommand::executeInternal(
            gitModule, file, &target, settings.contextSize, settings.ignoreWhitespaces,
            settings.showEntireFile, loadLargeUntrackedFiles, false);
    };
    GitResult<std::shared_ptr<const DiffContent>> content = read(QStringLiteral("HEAD^"));
    if (!content && isBadRevision(content.error()))
        content = read(WorkingDirectoryRevisionDiffTarget::emptyTreeSha);
    return content;
}

} // namespace WorkingDirectoryFileDiff

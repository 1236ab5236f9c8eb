/*
 * Reads one file's working-directory diff and offers keys that tell whether it would come out the
 * same. load and loadAmended both hand the settings to GetWorkingDirectoryFileChangesGitCommand
 * and differ in the revision target they pass. Inputs::read makes the key of an unstaged file from
 * file stamps, stagedSides that of a staged one through git; conflicted files and submodules get
 * neither.
 */
#include "Controllers/Diff/WorkingDirectoryFileDiff.h"

#include <algorithm>

#include <sys/stat.h>

#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Git/Commands/WorkingDirectory/StagedSidesGitCommand.h"
#include "Git/GitWorkTree.h"
#include "Models/RevisionErrors.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Utils/FileNameBytes.h"

namespace WorkingDirectoryFileDiff {

// The leading :: picks the global Settings that holds the keys; unqualified, the name means this
// struct.
Settings Settings::read(const UserDefaults& defaults) {
    Settings settings;
    settings.contextSize = static_cast<int>(defaults.value(::Settings::contextSize));
    settings.ignoreWhitespaces = defaults.value(::Settings::diffIgnoreWhitespaces);
    settings.showEntireFile = defaults.value(::Settings::diffShowEntireFile);
    return settings;
}

namespace {

// lstat stamps a symbolic link itself and not its target, as git too takes the link for the
// content. A path that cannot be examined gives none.
std::optional<Inputs::Stamp> stampOf(const QString& path) {
    struct stat info {};
    if (::lstat(FileNameBytes::encode(path).constData(), &info) != 0)
        return std::nullopt;
    // Size and modification time can survive a change, so the inode and change time are kept as
    // well. Times become one count of nanoseconds: 2 s and 5 ns give 2000000005.
    return Inputs::Stamp{static_cast<int64_t>(info.st_dev), static_cast<int64_t>(info.st_ino),
                         static_cast<int64_t>(info.st_size),
                         static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                         static_cast<int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

} // namespace

std::optional<Inputs> Inputs::read(const GitModule& gitModule, const ChangedFile& file) {
    if (file.staged() || file.changeType() == ChangedFile::ChangeType::unmerged || file.isSubmodule())
        return std::nullopt;
    Inputs inputs;
    // May be empty, for a deleted file say; two such reads compare equal, as the file is missing
    // in both.
    inputs.file = stampOf(gitWorkTree(gitModule) + QLatin1Char('/') + file.path());
    const bool untracked = file.worktreeStatus() == ChangedFile::Status::untracked ||
                           file.worktreeStatus() == ChangedFile::Status::ignored;
    // An untracked or ignored file is not compared with the index, so index stays empty and a
    // rewritten index does not make the inputs differ.
    if (!untracked) {
        inputs.index = stampOf(gitModule.worktreeOrCommonGitDir() + QStringLiteral("/index"));
        // Without an index to compare with, nothing tells that the diff is the same.
        if (!inputs.index)
            return std::nullopt;
    }
    return inputs;
}

std::optional<QString> stagedSides(const GitModule& gitModule, const ChangedFile& file, bool amended) {
    if (!file.staged() || file.changeType() == ChangedFile::ChangeType::unmerged || file.isSubmodule())
        return std::nullopt;
    return StagedSidesGitCommand::execute(gitModule, file, amended);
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
    // A first commit has no parent, so HEAD^ is a bad revision and the file is read against the
    // empty tree. Other errors are returned as they are, without a second try.
    if (!content && isBadRevision(content.error()))
        content = read(WorkingDirectoryRevisionDiffTarget::emptyTreeSha);
    return content;
}

} // namespace WorkingDirectoryFileDiff

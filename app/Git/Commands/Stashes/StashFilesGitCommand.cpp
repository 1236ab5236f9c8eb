#include "Git/Commands/Stashes/StashFilesGitCommand.h"

#include "Git/GitLockFiles.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"
#include "Utils/FileNameBytes.h"

namespace {

using Files = std::vector<std::shared_ptr<const ChangedFile>>;

// The paths go to git on standard input, NUL-separated and as literal pathspecs, never on the command line.
QByteArray pathspecInput(const QStringList& paths) {
    QByteArray input;
    for (const QString& path : paths) {
        input += FileNameBytes::encode(literalPathspec(path));
        input += '\0';
    }
    return input;
}

const QStringList kPathsFromInput{QStringLiteral("--pathspec-from-file=-"),
                                  QStringLiteral("--pathspec-file-nul")};

GitResponse runWithPaths(const GitModule& gitModule, const QStringList& arguments, const QStringList& paths,
                         JobMonitor* monitor) {
    const GitRequest request = gitRequest(gitModule, arguments, {.stdIn = pathspecInput(paths)});
    return request.execute(false, monitor);
}

GitResult<> indexFailure(const GitResponseError& error) {
    if (error.is(GitResponseError::Kind::unknownError)) {
        if (std::optional<ResultError> locked = lockedRepositoryError(error.stdErr()))
            return gitFailure(*locked);
    }
    return error.toResult();
}

} // namespace

StepsResult StashFilesGitCommand::execute(const GitModule& gitModule, const std::optional<QString>& message,
                                          const Files& files, JobMonitor* monitor) {
    // git's stash push without paths would stash every change, the opposite of an empty choice.
    if (files.empty())
        return gitFailure(ResultError::generic(QStringLiteral("No files are selected to stash.")));
    bool hasUntracked = false;
    bool hasIgnored = false;
    QStringList removedSides;
    QStringList stashed;
    for (const auto& file : files) {
        const ChangedFile::Status worktree = file->worktreeStatus();
        hasUntracked = hasUntracked || worktree == ChangedFile::Status::untracked;
        hasIgnored = hasIgnored || worktree == ChangedFile::Status::ignored;
        const ChangedFile::ChangeType change = file->changeType();
        if (change == ChangedFile::ChangeType::deleted || change == ChangedFile::ChangeType::renamed) {
            if (change == ChangedFile::ChangeType::deleted)
                removedSides.push_back(file->path());
            if (file->oldPath())
                removedSides.push_back(*file->oldPath());
        }
        stashed.push_back(file->path());
        if (file->oldPath())
            stashed.push_back(*file->oldPath());
    }

    // The reset may change the index (a staged deletion taken back) before the stash itself.
    const bool resetFirst = !removedSides.isEmpty();
    if (resetFirst) {
        const GitResponse reset = runWithPaths(
            gitModule,
            QStringList{QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--no-refresh")} +
                kPathsFromInput + QStringList{QStringLiteral("HEAD")},
            removedSides, monitor);
        if (!reset)
            return indexFailure(reset.error());
    }
    // New files go into the stash's own tree of untracked files (only those among the paths), so that
    // applying it brings them back untracked, as a full stash does; staged first, they came back staged.
    QStringList arguments{QStringLiteral("stash"), QStringLiteral("push")};
    if (hasIgnored)
        arguments << QStringLiteral("--all");
    else if (hasUntracked)
        arguments << QStringLiteral("--include-untracked");
    arguments << kPathsFromInput;
    if (message)
        arguments << QStringLiteral("-m") << *message;
    const GitResponse response = runWithPaths(gitModule, arguments, stashed, monitor);
    if (!response) {
        // git's stash fails without a word when the index is locked.
        if (response.error().stdErr().trimmed().isEmpty()) {
            for (const QString& lock : GitLockFiles::present(gitModule.path()).paths()) {
                if (lock.endsWith(QStringLiteral("/index.lock")))
                    return {gitFailure(ResultError::repositoryIsLocked(
                                QStringLiteral("'%1' exists: another git process seems to be running in this "
                                               "repository.")
                                    .arg(lock))),
                            resetFirst};
            }
        }
        return {indexFailure(response.error()), resetFirst};
    }
    return {};
}

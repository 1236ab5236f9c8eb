#include "Git/Commands/Stashes/StashChangesGitCommand.h"

#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"
#include "Git/GitRequestFactory.h"

namespace {

using Status = ChangedFile::Status;

// A side of a conflict: git stashes nothing while one is in the index.
bool isConflict(const ChangedFile& file) {
    const std::pair sides{file.indexStatus(), file.worktreeStatus()};
    for (const auto& conflict : {std::pair{Status::deleted, Status::deleted},
                                 {Status::added, Status::unmerged},
                                 {Status::unmerged, Status::added},
                                 {Status::unmerged, Status::deleted},
                                 {Status::unmerged, Status::unmerged},
                                 {Status::deleted, Status::unmerged},
                                 {Status::added, Status::added}})
        if (sides == conflict)
            return true;
    return false;
}

// A file that git's stash would leave behind: new to the index, or ignored.
bool isNew(const ChangedFile& file) {
    const Status index = file.indexStatus();
    const Status worktree = file.worktreeStatus();
    return index == Status::ignored || worktree == Status::ignored || worktree == Status::untracked ||
           index == Status::added || index == Status::copied || index == Status::renamed;
}

struct WorkingTreeFiles {
    std::vector<std::shared_ptr<const ChangedFile>> newFiles;
    bool hasConflict = false;
};

GitResult<WorkingTreeFiles> workingTreeFiles(const GitModule& gitModule) {
    const GitResponse status =
        gitRequest(gitModule, {"--no-optional-locks", "status", "--porcelain", "-z", "--untracked-files=all"},
                   {.fileNamesOutput = true})
            .execute(false);
    if (!status)
        return status.error().toResult<WorkingTreeFiles>();
    // Read as the changed-files lists are: a rename's old path is its record's, in the index or in the work
    // tree.
    const auto [staged, unstaged] =
        GetChangedFilesGitCommand().parseLines(status->stdOut.split(QChar(u'\0'), Qt::SkipEmptyParts), {});
    WorkingTreeFiles files;
    for (const std::shared_ptr<const ChangedFile>& file : unstaged) {
        if (isConflict(*file))
            files.hasConflict = true;
        else if (isNew(*file))
            files.newFiles.push_back(file);
    }
    return files;
}

GitResponse stashSave(const GitModule& gitModule, const std::optional<QString>& message,
                      bool messageAfterDashes, JobMonitor* monitor) {
    QStringList arguments{QStringLiteral("stash"), QStringLiteral("save")};
    if (message)
        arguments << (messageAfterDashes ? QStringLiteral("--") : QStringLiteral("-m")) << *message;
    const GitRequest request = gitRequest(gitModule, arguments);
    return request.execute(false, monitor);
}

GitResult<bool> save(const GitModule& gitModule, const std::optional<QString>& message, JobMonitor* monitor,
                     bool messageAfterDashes) {
    const GitResponse response = stashSave(gitModule, message, messageAfterDashes, monitor);
    if (!response) {
        // A git that takes the message after "-m" for a path wants it after "--"; asked once more only.
        if (!messageAfterDashes && response.error().is(GitResponseError::Kind::unknownError) &&
            response.error().stdErr().contains(QLatin1String("did not match any file(s) known to git")))
            return save(gitModule, message, monitor, true);
        return response.error().toResult<bool>();
    }
    return !response->stdOut.contains(QLatin1String("No local changes to save"));
}

} // namespace

namespace StashChangesGitCommand {

GitResult<qsizetype> stageNewFiles(const GitModule& gitModule, JobMonitor* monitor) {
    const GitResult<WorkingTreeFiles> files = workingTreeFiles(gitModule);
    if (!files)
        return gitFailure(files.error());
    // With a conflict git refuses the stash: nothing is staged on the way.
    if (files->hasConflict || files->newFiles.empty())
        return 0;
    const std::shared_ptr<JobMonitor> standalone = monitor ? nullptr : JobMonitor::standalone();
    if (GitResult<> staged =
            StageFilesGitCommand::execute(gitModule, files->newFiles, monitor ? *monitor : *standalone);
        !staged)
        return gitFailure(staged.error());
    return qsizetype(files->newFiles.size());
}

Outcome stash(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
              JobMonitor* monitor) {
    Outcome outcome{GitResult<bool>(false)};
    if (addNewFiles) {
        const GitResult<qsizetype> staged = stageNewFiles(gitModule, monitor);
        if (!staged) {
            outcome.stashed = gitFailure(staged.error());
            return outcome;
        }
        outcome.stagedNewFiles = *staged > 0;
    }
    outcome.stashed = save(gitModule, message, monitor, false);
    return outcome;
}

GitResult<bool> execute(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
                        JobMonitor* monitor) {
    return stash(gitModule, message, addNewFiles, monitor).stashed;
}

} // namespace StashChangesGitCommand

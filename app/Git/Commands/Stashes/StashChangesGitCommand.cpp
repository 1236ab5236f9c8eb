#include "Git/Commands/Stashes/StashChangesGitCommand.h"

#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"
#include "Git/GitRequestFactory.h"

namespace {

using Status = ChangedFile::Status;

bool isConflict(Status index, Status worktree) {
    const std::pair pair(index, worktree);
    for (const auto& conflict :
         {std::pair(Status::deleted, Status::deleted), std::pair(Status::added, Status::unmerged),
          std::pair(Status::unmerged, Status::added), std::pair(Status::unmerged, Status::deleted),
          std::pair(Status::unmerged, Status::unmerged), std::pair(Status::deleted, Status::unmerged),
          std::pair(Status::added, Status::added)}) {
        if (pair == conflict)
            return true;
    }
    return false;
}

bool isNew(Status index, Status worktree) {
    return index == Status::ignored || worktree == Status::ignored || worktree == Status::untracked ||
           index == Status::added || index == Status::copied || index == Status::renamed;
}

GitResult<> stageNewFiles(const GitModule& gitModule, JobMonitor* monitor) {
    const GitRequest status =
        gitRequest(gitModule, {QStringLiteral("--no-optional-locks"), QStringLiteral("status"),
                               QStringLiteral("--porcelain"), QStringLiteral("-z"),
                               QStringLiteral("--untracked-files=all")});
    const GitResponse response = status.execute(false);
    if (!response)
        return response.error().toResult();
    const QStringList records = response->stdOut.split(QLatin1Char('\0'), Qt::SkipEmptyParts);
    const auto [staged, unstaged] = GetChangedFilesGitCommand().parseLines(records, {});
    std::vector<std::shared_ptr<const ChangedFile>> kept;
    for (const auto& file : unstaged) {
        if (!isConflict(file->indexStatus(), file->worktreeStatus()) &&
            isNew(file->indexStatus(), file->worktreeStatus()))
            kept.push_back(file);
    }
    // Staging reports its progress to a job; without one it reports to a monitor nobody shows.
    const std::shared_ptr<JobMonitor> standalone = monitor ? nullptr : JobMonitor::standalone();
    return StageFilesGitCommand::execute(gitModule, kept, monitor ? *monitor : *standalone);
}

GitResponse stashSave(const GitModule& gitModule, const std::optional<QString>& message,
                      bool messageAfterDashes, JobMonitor* monitor) {
    QStringList arguments{QStringLiteral("stash"), QStringLiteral("save")};
    if (message)
        arguments << (messageAfterDashes ? QStringLiteral("--") : QStringLiteral("-m")) << *message;
    const GitRequest request = gitRequest(gitModule, arguments);
    return request.execute(false, monitor);
}

GitResult<bool> run(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
                    JobMonitor* monitor, bool messageAfterDashes) {
    if (addNewFiles) {
        if (GitResult<> staged = stageNewFiles(gitModule, monitor); !staged)
            return gitFailure(staged.error());
    }
    const GitResponse response = stashSave(gitModule, message, messageAfterDashes, monitor);
    if (!response) {
        // A git that takes the message after "-m" for a path wants it after "--"; asked once more only.
        if (!messageAfterDashes && response.error().is(GitResponseError::Kind::unknownError) &&
            response.error().stdErr().contains(QLatin1String("did not match any file(s) known to git")))
            return run(gitModule, message, addNewFiles, monitor, true);
        return response.error().toResult<bool>();
    }
    return !response->stdOut.contains(QLatin1String("No local changes to save"));
}

} // namespace

GitResult<bool> StashChangesGitCommand::execute(const GitModule& gitModule,
                                                const std::optional<QString>& message, bool addNewFiles,
                                                JobMonitor* monitor) {
    return run(gitModule, message, addNewFiles, monitor, false);
}

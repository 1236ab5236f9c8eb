#include "Git/Commands/GitLfs/LfsLockGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<> LfsLockGitCommand::execute(const GitModule& gitModule, const QStringList& paths,
                                       JobMonitor& monitor) {
    if (paths.isEmpty())
        return {};
    QStringList failedOut;
    QStringList failedErr;
    for (qsizetype start = 0; start < paths.size(); start += maximumPathsPerRun) {
        QStringList arguments{QStringLiteral("lfs"), QStringLiteral("lock"), QStringLiteral("--")};
        arguments << paths.mid(start, maximumPathsPerRun);
        monitor.update(double(start) * 100.0 / double(paths.size()), QStringLiteral("Locking…"),
                       JobMonitorState::inProgress);
        const GitResponse response = gitRequest(gitModule, arguments).execute(false, &monitor);
        if (!response) {
            if (!response.error().is(GitResponseError::Kind::unknownError)) {
                monitor.setFailed(QStringLiteral("LFS lock failed"));
                return response.error().toResult();
            }
            failedOut.append(response.error().stdOut());
            failedErr.append(response.error().stdErr());
        }
    }
    if (!failedErr.isEmpty()) {
        monitor.setFailed(QStringLiteral("LFS lock failed"));
        return gitFailure(ResultError::gitUnknownError(failedOut.join('\n'), failedErr.join('\n')));
    }
    monitor.setSucceeded(QStringLiteral("Locked"));
    return {};
}

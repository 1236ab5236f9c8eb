/*
 * Runs the lock batches through LfsLockRun and folds their combined outcome into one result and,
 * on failure, the monitor's final state.
 */
#include "Git/Commands/GitLfs/LfsLockGitCommand.h"

GitResult<> LfsLockGitCommand::execute(const GitModule& gitModule, const QStringList& paths,
                                       JobMonitor& monitor) {
    if (paths.isEmpty())
        return {};
    const LfsLockRun::Outcome outcome =
        LfsLockRun::run(gitModule, QStringLiteral("lock"), {}, paths, monitor);
    if (!outcome.failed)
        return {};
    monitor.setFailed(QStringLiteral("LFS lock failed"));
    // The run error is returned only if no batch left any text; otherwise git's own output takes
    // precedence.
    if (outcome.runError && outcome.stdOut.isEmpty() && outcome.stdErr.isEmpty())
        return gitFailure(*outcome.runError);
    return gitFailure(ResultError::gitUnknownError(outcome.stdOut, outcome.stdErr));
}

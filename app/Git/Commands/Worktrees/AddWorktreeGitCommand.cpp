#include "Git/Commands/Worktrees/AddWorktreeGitCommand.h"

#include "Git/Commands/GitStep.h"

namespace AddWorktreeGitCommand {

GitResult<> checkOut(const GitModule& gitModule, const QString& path, const QString& localBranchName,
                     JobMonitor& monitor) {
    return runGitStep(
        gitModule,
        {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--"), path, localBranchName},
        &monitor);
}

GitResult<> trackRemote(const GitModule& gitModule, const QString& path, const QString& newBranchName,
                        const QString& remoteBranchName, JobMonitor& monitor) {
    return runGitStep(gitModule,
                      {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--track"),
                       QStringLiteral("-b"), newBranchName, QStringLiteral("--"), path, remoteBranchName},
                      &monitor);
}

GitResult<> newBranch(const GitModule& gitModule, const QString& path, const QString& branchName,
                      const Sha& startPoint, JobMonitor& monitor) {
    return runGitStep(gitModule,
                      {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-b"), branchName,
                       QStringLiteral("--"), path, startPoint.hexString()},
                      &monitor);
}

} // namespace AddWorktreeGitCommand

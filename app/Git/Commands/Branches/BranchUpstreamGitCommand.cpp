/*
 * Builds the two git branch calls that change a branch's upstream and runs each as a single step,
 * whose result is returned unchanged.
 */
#include "Git/Commands/Branches/BranchUpstreamGitCommand.h"

#include "Git/Commands/GitStep.h"

namespace BranchUpstreamGitCommand {

GitResult<> set(const GitModule& gitModule, const QString& upstream, const QString& branchName,
                JobMonitor* monitor) {
    return runGitStep(gitModule,
                      {QStringLiteral("branch"), QStringLiteral("--set-upstream-to"), upstream,
                       QStringLiteral("--"), branchName},
                      monitor);
}

GitResult<> unset(const GitModule& gitModule, const QString& branchName, JobMonitor* monitor) {
    // Git fails this when the branch has no upstream, and the caller receives that failure.
    return runGitStep(
        gitModule,
        {QStringLiteral("branch"), QStringLiteral("--unset-upstream"), QStringLiteral("--"), branchName},
        monitor);
}

} // namespace BranchUpstreamGitCommand

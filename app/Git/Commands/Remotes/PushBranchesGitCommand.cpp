/*
 * Builds one atomic push from the full references of the given branches and leaves the run and its
 * outcome to PushCommandSupport::run.
 */
#include "Git/Commands/Remotes/PushBranchesGitCommand.h"

#include "Git/Commands/Remotes/PushCommandSupport.h"
#include "Models/GitArguments.h"

GitResult<> PushBranchesGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                            const std::vector<std::shared_ptr<const LocalBranch>>& branches,
                                            JobMonitor& monitor) {
    if (GitResult<> refused = refuseOptionLike(remote.name(), QStringLiteral("remote name")); !refused)
        return refused;
    QStringList arguments{QStringLiteral("push"), remote.name()};
    // The list should hold at least one branch: with no reference on the command line, git picks
    // what to push from its configuration.
    for (const auto& branch : branches)
        arguments << branch->fullReference();
    arguments << QStringLiteral("--set-upstream") << QStringLiteral("--atomic") << QStringLiteral("--verbose")
              << QStringLiteral("--progress");
    return PushCommandSupport::run(gitModule, remote.name(), arguments, true, monitor);
}

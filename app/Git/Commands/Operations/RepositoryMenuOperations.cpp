#include "Git/Commands/Operations/RepositoryMenuOperations.h"

#include "Git/Commands/Repository/FastForwardLocalBranchGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Jobs/JobMonitor.h"

namespace RepositoryMenuOperations {

namespace {

// The first failure of an operation and the submodule update that followed it.
GitResult<> updateSubmodulesAfter(GitResult<> result, const GitModule& module,
                                  const SubmodulesToUpdate& submodules, JobMonitor& monitor,
                                  bool alsoAfterFailure) {
    if (submodules.submodules.empty() || (!result && !alsoAfterFailure))
        return result;
    monitor.update(monitor.progress().value_or(0), QStringLiteral("Updating submodules\u2026"),
                   JobMonitorState::inProgress);
    GitResult<> updated = UpdateSubmodulesGitCommand::execute(module, submodules, std::nullopt, monitor);
    return result ? updated : result;
}

} // namespace

GitResult<> fastForward(const GitModule& gitModule, const LocalBranch& branch,
                        const SubmodulesToUpdate& submodules, JobMonitor& monitor) {
    GitResult<> result = FastForwardLocalBranchGitCommand::execute(gitModule, branch, monitor);
    return updateSubmodulesAfter(std::move(result), gitModule, submodules, monitor, true);
}

GitResult<> bisect(const GitModule& gitModule, BisectGitCommand::BisectCommand command,
                   const SubmodulesToUpdate& submodules, JobMonitor& monitor) {
    GitResult<> result = BisectGitCommand::execute(gitModule, command, &monitor);
    return updateSubmodulesAfter(std::move(result), gitModule, submodules, monitor, false);
}

} // namespace RepositoryMenuOperations

/*
 * Picks between git's set and unset of a branch's upstream by whether a reference was given, waits
 * for the outcome and hands it to the controller.
 */
#include "Commands/RepositoryControllerCommands/UpdateTrackingReference.h"

#include "Commands/Shared/SharedCommand.h"
#include "Git/Commands/Branches/BranchUpstreamGitCommand.h"

UpdateTrackingReference& UpdateTrackingReference::shared() {
    return sharedCommand<UpdateTrackingReference>();
}

void UpdateTrackingReference::execute(Controller& controller, const LocalBranch& branch,
                                      const Reference* upstream) {
    // The local shared pointer keeps the module alive until git has ended.
    const std::shared_ptr<const GitModule> gitModule = controller.gitModule();
    if (!gitModule)
        return;
    // No tab job stands behind this run, so it gets a monitor of its own.
    const std::shared_ptr<JobMonitor> monitor = JobMonitor::standalone();
    const GitResult<> changed =
        upstream ? BranchUpstreamGitCommand::set(*gitModule, upstream->fullReference(), branch.name(),
                                                 monitor.get())
                 : BranchUpstreamGitCommand::unset(*gitModule, branch.name(), monitor.get());
    if (!changed)
        controller.showErrorSheet(changed.error());
    controller.refreshAll();
}

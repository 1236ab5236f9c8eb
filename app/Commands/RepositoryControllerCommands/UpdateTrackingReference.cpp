#include "Commands/RepositoryControllerCommands/UpdateTrackingReference.h"

#include "Commands/Shared/SharedCommand.h"
#include "Git/GitRequestFactory.h"

UpdateTrackingReference& UpdateTrackingReference::shared() {
    return sharedCommand<UpdateTrackingReference>();
}

void UpdateTrackingReference::execute(Controller& controller, const LocalBranch& branch,
                                      const Reference* upstream) {
    const std::shared_ptr<const GitModule> gitModule = controller.gitModule();
    if (!gitModule)
        return;
    const QStringList arguments =
        upstream ? QStringList{QStringLiteral("branch"), QStringLiteral("--set-upstream-to"),
                               upstream->fullReference(), QStringLiteral("--"), branch.name()}
                 : QStringList{QStringLiteral("branch"), QStringLiteral("--unset-upstream"),
                               QStringLiteral("--"), branch.name()};
    const std::shared_ptr<JobMonitor> monitor = JobMonitor::standalone();
    const GitResponse response = gitRequest(*gitModule, arguments).executeBt(false, monitor.get());
    if (!response)
        controller.showErrorSheet(response.error().toResultError());
    controller.refreshAll();
}

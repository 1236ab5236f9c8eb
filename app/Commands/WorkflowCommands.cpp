#include "Commands/WorkflowCommands.h"

#include <vector>

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Controllers/Shared/TabCommands.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/GitFlow/GitFlowDeinitGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryRemotes.h"
#include "Platform/MainThread.h"

namespace {

bool canPresent(const WorkflowSheets::Presenter& presenter, SheetHost* host) {
    return presenter && host;
}


} // namespace

bool hasLfsRemote(const RepositoryControllerInterface& controller) {
    const auto& data = controller.repositoryData();
    return data && data->remotes() && !data->remotes()->items().empty();
}

LfsFetch& LfsFetch::shared() {
    return sharedCommand<LfsFetch>();
}

bool LfsFetch::canExecute(const RepositoryControllerInterface& controller) const {
    // Without a remote there is nothing to fetch from.
    return controller.gitModule() && controller.jobQueue() && hasLfsRemote(controller) &&
           WorkflowSheets::shared().lfsFetch;
}

bool LfsFetch::execute(RepositoryControllerInterface& controller, SheetHost* host) const {
    if (!canExecute(controller) || !canPresent(WorkflowSheets::shared().lfsFetch, host))
        return false;
    WorkflowSheets::shared().lfsFetch(controller, host);
    return true;
}

LfsStatus& LfsStatus::shared() {
    return sharedCommand<LfsStatus>();
}

bool LfsStatus::canExecute(const RepositoryControllerInterface& controller) const {
    return controller.gitModule() && controller.jobQueue() && WorkflowSheets::shared().lfsStatus;
}

bool LfsStatus::execute(RepositoryControllerInterface& controller, SheetHost* host) const {
    if (!canExecute(controller) || !canPresent(WorkflowSheets::shared().lfsStatus, host))
        return false;
    WorkflowSheets::shared().lfsStatus(controller, host);
    return true;
}

GitflowStartRelease& GitflowStartRelease::shared() {
    return sharedCommand<GitflowStartRelease>();
}

bool GitflowStartRelease::canExecute(const RepositoryControllerInterface& controller) const {
    const auto& data = controller.repositoryData();
    return controller.gitModule() && data && data->gitFlowSettings() &&
           WorkflowSheets::shared().gitflowStartRelease;
}

bool GitflowStartRelease::execute(RepositoryControllerInterface& controller, SheetHost* host) const {
    if (!canExecute(controller) || !canPresent(WorkflowSheets::shared().gitflowStartRelease, host))
        return false;
    WorkflowSheets::shared().gitflowStartRelease(controller, host);
    return true;
}

GitflowDeinit& GitflowDeinit::shared() {
    return sharedCommand<GitflowDeinit>();
}

bool GitflowDeinit::canExecute(const RepositoryControllerInterface& controller) const {
    // Only a set-up of git-flow can be removed.
    const auto& data = controller.repositoryData();
    return controller.gitModule() && controller.jobQueue() && data && data->gitFlowSettings();
}

std::shared_ptr<Job> GitflowDeinit::execute(RepositoryControllerInterface& controller) const {
    if (!canExecute(controller))
        return nullptr;
    const auto module = controller.gitModule();
    const std::weak_ptr<RepositoryControllerInterface> weak = controller.weakHandle();
    auto job = Job::create(
        QStringLiteral("Deinitialize Git Flow"), Job::Flags::logged, [weak, module](JobMonitor& monitor) {
            GitResult<> result;
            {
                const auto pause = FsMonitor::PauseGuard::pauseShared(module);
                result = GitFlowDeinitGitCommand::execute(*module, &monitor);
            }
            runOnMain([weak, result = std::move(result)] {
                const auto owner = weak.lock();
                if (!owner)
                    return;
                if (!result)
                    owner->showErrorSheet(result.error());
                owner->refresh(Subdomain::revisions | Subdomain::gitFlowSettings | Subdomain::references,
                               std::nullopt, true);
            });
        });
    controller.jobQueue()->schedule(job);
    return job;
}

namespace {

using Action = TabAction;

RepositoryControllerInterface* repositoryOf(const TarnWindowController& tab) {
    return tab.repositoryController();
}

struct WorkflowAction {
    Action action;
    std::function<bool(const RepositoryControllerInterface&)> rule;
    std::function<void(TarnWindowController&, RepositoryControllerInterface&)> run;
};

const std::vector<WorkflowAction>& workflowActions() {
    static const std::vector<WorkflowAction> table{
        {Action::showLfsFetchSheet,
         [](const RepositoryControllerInterface& controller) {
             return LfsFetch::shared().canExecute(controller);
         },
         [](TarnWindowController& tab, RepositoryControllerInterface& controller) {
             LfsFetch::shared().execute(controller, &tab);
         }},
        {Action::showLfsStatusSheet,
         [](const RepositoryControllerInterface& controller) {
             return LfsStatus::shared().canExecute(controller);
         },
         [](TarnWindowController& tab, RepositoryControllerInterface& controller) {
             LfsStatus::shared().execute(controller, &tab);
         }},
        {Action::showGitflowStartReleaseSheet,
         [](const RepositoryControllerInterface& controller) {
             return GitflowStartRelease::shared().canExecute(controller);
         },
         [](TarnWindowController& tab, RepositoryControllerInterface& controller) {
             GitflowStartRelease::shared().execute(controller, &tab);
         }},
        {Action::gitflowDeinit,
         [](const RepositoryControllerInterface& controller) {
             return GitflowDeinit::shared().canExecute(controller);
         },
         [](TarnWindowController&, RepositoryControllerInterface& controller) {
             GitflowDeinit::shared().execute(controller);
         }},
    };
    return table;
}

} // namespace

void installWorkflowCommands(TabCommands& commands) {
    for (const WorkflowAction& item : workflowActions()) {
        commands.actions.set(
            item.action,
            [item](TarnWindowController& tab, bool) {
                RepositoryControllerInterface* controller = repositoryOf(tab);
                if (controller && item.rule(*controller))
                    item.run(tab, *controller);
            },
            [rule = item.rule](const TarnWindowController& tab) {
                const RepositoryControllerInterface* controller = repositoryOf(tab);
                return controller && rule(*controller);
            });
    }
}

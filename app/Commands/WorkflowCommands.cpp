/*
 * Runs four commands on a tab's repository and adds them to the tab's action table. Three hand
 * over to a presenter kept in the tab's workflowSheets, while the removal of git-flow schedules a
 * job that reports back on the main thread. The commands hold no state of their own: canExecute
 * reads the tab afresh, and execute asks it again before acting. One table ties an action to its
 * rule and its run, and installWorkflowCommands turns the rows into handlers and enabled tests
 * that share that rule, so a menu item's state and its effect agree.
 */
#include "Commands/WorkflowCommands.h"

#include <vector>

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/GitFlow/GitFlowDeinitGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryRemotes.h"
#include "Platform/MainThread.h"

namespace {

// The host is tested here because canExecute is not given one: a command can be enabled and its
// execute still return false for a null host.
bool canPresent(const WorkflowSheets::Presenter& presenter, SheetHost* host) {
    return presenter && host;
}

} // namespace

// A snapshot that is not there yet, or one without remotes, counts as having no remote, so the
// caller needs no null checks of its own.
bool hasLfsRemote(const TabContext& controller) {
    const auto& data = controller.repositoryData();
    return data && data->remotes() && !data->remotes()->items().empty();
}

LfsFetch& LfsFetch::shared() {
    return sharedCommand<LfsFetch>();
}

bool LfsFetch::canExecute(const TabContext& controller) const {
    // Without a remote there is nothing to fetch from.
    return controller.gitModule() && controller.jobQueue() && hasLfsRemote(controller) &&
           controller.commands().workflowSheets.lfsFetch;
}

bool LfsFetch::execute(TabContext& controller, SheetHost* host) const {
    if (!canExecute(controller) || !canPresent(controller.commands().workflowSheets.lfsFetch, host))
        return false;
    // True means that the presenter was called; whether a sheet came up is not reported back.
    controller.commands().workflowSheets.lfsFetch(controller, host);
    return true;
}

LfsStatus& LfsStatus::shared() {
    return sharedCommand<LfsStatus>();
}

// Unlike the fetch, this asks for no remote, so it stays available in a purely local repository.
bool LfsStatus::canExecute(const TabContext& controller) const {
    return controller.gitModule() && controller.jobQueue() && controller.commands().workflowSheets.lfsStatus;
}

bool LfsStatus::execute(TabContext& controller, SheetHost* host) const {
    if (!canExecute(controller) || !canPresent(controller.commands().workflowSheets.lfsStatus, host))
        return false;
    controller.commands().workflowSheets.lfsStatus(controller, host);
    return true;
}

GitflowStartRelease& GitflowStartRelease::shared() {
    return sharedCommand<GitflowStartRelease>();
}

// No job queue is asked for here, unlike in the other three commands.
bool GitflowStartRelease::canExecute(const TabContext& controller) const {
    const auto& data = controller.repositoryData();
    return controller.gitModule() && data && data->gitFlowSettings() &&
           controller.commands().workflowSheets.gitflowStartRelease;
}

bool GitflowStartRelease::execute(TabContext& controller, SheetHost* host) const {
    if (!canExecute(controller) ||
        !canPresent(controller.commands().workflowSheets.gitflowStartRelease, host))
        return false;
    controller.commands().workflowSheets.gitflowStartRelease(controller, host);
    return true;
}

GitflowDeinit& GitflowDeinit::shared() {
    return sharedCommand<GitflowDeinit>();
}

bool GitflowDeinit::canExecute(const TabContext& controller) const {
    // Only a set-up of git-flow can be removed.
    const auto& data = controller.repositoryData();
    return controller.gitModule() && controller.jobQueue() && data && data->gitFlowSettings();
}

// The job returned is already scheduled, so the caller may watch it but must not schedule it
// again.
std::shared_ptr<Job> GitflowDeinit::execute(TabContext& controller) const {
    if (!canExecute(controller))
        return nullptr;
    const auto module = controller.gitModule();
    // The job keeps its own pointer to the module but only a weak handle to the tab, so a tab
    // closed during the run is not kept alive by it.
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    auto job = Job::create(
        QStringLiteral("Deinitialize Git Flow"), Job::Flags::logged, [weak, module](JobMonitor& monitor) {
            GitResult<> result;
            {
                // The inner block ends the guard's life right after the git run, so the pause is
                // over before the refresh below is posted.
                const auto pause = FsMonitor::PauseGuard::pauseShared(module);
                result = GitFlowDeinitGitCommand::execute(*module, &monitor);
            }
            runOnMain([weak, result = std::move(result)] {
                const auto owner = weak.lock();
                if (!owner)
                    return;
                if (!result)
                    owner->showErrorSheet(result.error());
                // Reached after a failure too, since a run that stopped partway may already have
                // changed the configuration.
                owner->refresh(Subdomain::revisions | Subdomain::gitFlowSettings | Subdomain::references,
                               std::nullopt, true);
            });
        });
    controller.jobQueue()->schedule(job);
    return job;
}

namespace {

using Action = TabAction;

// Null while the tab has no repository; both closures in installWorkflowCommands test for it.
TabContext* repositoryOf(const RepositoryTabHost& tab) {
    return tab.tabContext();
}

// One row of the table: rule decides both whether the item is enabled and whether run is called.
// run also gets the tab, because the tab is the host on which the sheets are shown.
struct WorkflowAction {
    Action action;
    std::function<bool(const TabContext&)> rule;
    std::function<void(RepositoryTabHost&, TabContext&)> run;
};

const std::vector<WorkflowAction>& workflowActions() {
    // Built on the first call and kept until the program ends. The lambdas capture nothing, so the
    // one table serves whichever tab is passed in.
    static const std::vector<WorkflowAction> table{
        {Action::showLfsFetchSheet,
         [](const TabContext& controller) { return LfsFetch::shared().canExecute(controller); },
         [](RepositoryTabHost& tab, TabContext& controller) {
             LfsFetch::shared().execute(controller, &tab);
         }},
        {Action::showLfsStatusSheet,
         [](const TabContext& controller) { return LfsStatus::shared().canExecute(controller); },
         [](RepositoryTabHost& tab, TabContext& controller) {
             LfsStatus::shared().execute(controller, &tab);
         }},
        {Action::showGitflowStartReleaseSheet,
         [](const TabContext& controller) { return GitflowStartRelease::shared().canExecute(controller); },
         [](RepositoryTabHost& tab, TabContext& controller) {
             GitflowStartRelease::shared().execute(controller, &tab);
         }},
        {Action::gitflowDeinit,
         [](const TabContext& controller) { return GitflowDeinit::shared().canExecute(controller); },
         [](RepositoryTabHost&, TabContext& controller) { GitflowDeinit::shared().execute(controller); }},
    };
    return table;
}

} // namespace

void installWorkflowCommands(TabCommands& commands) {
    for (const WorkflowAction& item : workflowActions()) {
        commands.actions.set(
            item.action,
            [item](RepositoryTabHost& tab, bool) {
                TabContext* controller = repositoryOf(tab);
                if (controller && item.rule(*controller))
                    item.run(tab, *controller);
            },
            [rule = item.rule](const RepositoryTabHost& tab) {
                const TabContext* controller = repositoryOf(tab);
                return controller && rule(*controller);
            });
    }
}

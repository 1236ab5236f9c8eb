/*
 * Opens the Git LFS sheets of a tab, runs the prune job, and fills the LFS entries of the command
 * table. Fetch and pull are two kinds of one sheet and share showTransfer(), while the track sheet
 * goes through presentRefreshingSheet(). Prune has no sheet: it is scheduled on the tab's job
 * queue and reports back only when it fails.
 */
#include "Commands/LfsCommands.h"

#include "Commands/Shared/SharedCommand.h"
#include "Commands/SheetPresentation.h"
#include "Commands/WorkflowCommands.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/GitLfs/GitLfsPullController.h"
#include "Controllers/Sheets/GitLfs/GitLfsStatusController.h"
#include "Controllers/Sheets/GitLfs/GitLfsTrackController.h"
#include "Git/Commands/GitLfs/LfsPruneGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"

namespace {

const Job::Flags kUserJobFlags{Job::Flags::logged | Job::Flags::showInStatus | Job::Flags::prominent};

// Falls back to the tab's window host only when the caller passed none. A host that was passed but
// has no widget gives null; the window is not tried in its place.
SheetHost* hostFor(TabContext& controller, SheetHost* host) {
    SheetHost* chosen = host ? host : controller.windowSheetHost();
    return chosen && chosen->sheetHostWidget() ? chosen : nullptr;
}

// The kind is all that separates a fetch from a pull here. A tab without a job queue is refused,
// although the sheet itself receives only the kind and the module.
std::shared_ptr<GitLfsPullController> showTransfer(GitLfsPullController::Kind kind, TabContext& controller,
                                                   SheetHost* host) {
    SheetHost* chosen = hostFor(controller, host);
    if (!controller.gitModule() || !controller.jobQueue() || !chosen)
        return nullptr;
    auto sheet = std::make_shared<GitLfsPullController>(kind, controller.gitModule());
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = chosen->showSheet(sheet, false, [weak](GitLfsPullController& ended) {
        // Fetches end here too, so handleSheetResult() must not assume a pull.
        if (const auto owner = weak.lock())
            LfsPull::handleSheetResult(ended, *owner);
    });
    return shown ? sheet : nullptr;
}

} // namespace

namespace LfsSheets {

std::shared_ptr<GitLfsStatusController> showStatus(TabContext& controller, SheetHost* host) {
    SheetHost* chosen = hostFor(controller, host);
    // The same pointer is tested and then handed to the sheet, so the queue cannot change between
    // the two steps.
    const std::shared_ptr<JobQueue> queue = controller.jobQueue();
    if (!controller.gitModule() || !queue || !chosen)
        return nullptr;
    auto sheet = std::make_shared<GitLfsStatusController>(queue, controller.gitModule());
    // The end handler is empty on purpose of form: showSheet() takes one, and closing this sheet
    // calls for neither an error nor a refresh.
    return chosen->showSheet(sheet, false, [](GitLfsStatusController&) {}) ? sheet : nullptr;
}

std::shared_ptr<GitLfsPullController> showFetch(TabContext& controller, SheetHost* host) {
    return showTransfer(GitLfsPullController::Kind::fetch, controller, host);
}

// Needs no job queue, unlike the status, fetch and pull sheets. LfsTrack::execute() leaves the
// pattern at its default, while the local changes hook passes one in.
std::shared_ptr<GitLfsTrackController> showTrack(TabContext& controller, SheetHost* host,
                                                 const QString& initialPattern) {
    SheetHost* chosen = hostFor(controller, host);
    if (!controller.gitModule() || !chosen)
        return nullptr;
    return presentRefreshingSheet(
        controller, *chosen, std::make_shared<GitLfsTrackController>(controller.gitModule(), initialPattern));
}

} // namespace LfsSheets

LfsPull& LfsPull::shared() {
    return sharedCommand<LfsPull>();
}

// The LFS remote is tested only here. execute() checks the module, the queue and the host, so
// whether the command is offered for a repository without such a remote rests on this method.
bool LfsPull::canExecute(const TabContext& controller) const {
    return controller.gitModule() && controller.jobQueue() && hasLfsRemote(controller);
}

std::shared_ptr<GitLfsPullController> LfsPull::execute(TabContext& controller, SheetHost* host) const {
    return showTransfer(GitLfsPullController::Kind::pull, controller, host);
}

void LfsPull::handleSheetResult(TarnSheetController& sheet, TabContext& controller) {
    // An error result may come without an error value, so both are tested before the value is
    // dereferenced; in that case nothing is shown.
    if (sheet.result.isError() && sheet.result.resultError())
        controller.showErrorSheet(*sheet.result.resultError());
}

LfsPrune& LfsPrune::shared() {
    return sharedCommand<LfsPrune>();
}

bool LfsPrune::canExecute(const TabContext& controller) const {
    return controller.gitModule() && controller.jobQueue();
}

// Returns as soon as the job is scheduled, not when it is done, or null without a module or queue.
// The returned job does not carry the prune's error; that reaches the user later through the error
// sheet.
std::shared_ptr<Job> LfsPrune::execute(TabContext& controller) const {
    const std::shared_ptr<const GitModule> module = controller.gitModule();
    const std::shared_ptr<JobQueue> queue = controller.jobQueue();
    if (!module || !queue)
        return nullptr;
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    // The job shares ownership of the module, so it can finish after the tab has closed. The tab
    // is held weakly, as it is needed only to show an error.
    auto job = Job::create(QStringLiteral("LFS Prune"), kUserJobFlags, [module, weak](JobMonitor& monitor) {
        GitResult<> result = LfsPruneGitCommand::execute(*module, monitor);
        // The tab and its sheets belong to the main thread, so the result is moved into this block
        // and the tab is locked only there. Success stays silent.
        runOnMain([weak, result = std::move(result)] {
            const auto owner = weak.lock();
            if (owner && !result)
                owner->showErrorSheet(result.error());
        });
    });
    queue->schedule(job);
    return job;
}

LfsTrack& LfsTrack::shared() {
    return sharedCommand<LfsTrack>();
}

bool LfsTrack::canExecute(const TabContext& controller) const {
    return bool(controller.gitModule());
}

std::shared_ptr<GitLfsTrackController> LfsTrack::execute(TabContext& controller, SheetHost* host) const {
    return LfsSheets::showTrack(controller, host);
}

void installLfsCommands(TabCommands& commands) {
    commands.localChanges.showLfsTrackSheet = [](TabContext& tab, const QString& initialPattern) {
        // The null host makes hostFor() choose the tab's window host.
        LfsSheets::showTrack(tab, nullptr, initialPattern);
    };
    commands.workflowSheets.lfsFetch = [](TabContext& controller, SheetHost* host) {
        LfsSheets::showFetch(controller, host);
    };
    commands.workflowSheets.lfsStatus = [](TabContext& controller, SheetHost* host) {
        LfsSheets::showStatus(controller, host);
    };
}

/*
 * Opens two views of a tab's repository: a separate overview window and a statistics sheet. The
 * window gets a set of commit actions that lead back to the tab through a weak handle, and a close
 * handler obtained from the tab. The sheet goes through the sheet host and is returned only when
 * that host showed it. The installed menu actions call the same two functions and discard their
 * results.
 */
#include "Commands/ShowRepositoryOverview.h"

#include <algorithm>

#include <QPointer>

#include "Commands/ClipboardCommands.h"
#include "Commands/Shared/RevealInTab.h"
#include "Controllers/Overview/RepositoryOverviewController.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/RevisionWindowHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Statistics/RepositoryStatisticsController.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RevisionDiffTarget.h"

namespace ShowRepositoryOverview {

namespace {

// The returned actions are stored by a window that can be used independently of the tab's
// lifetime. Those that need the tab lock a weak handle on each call and do nothing when it is
// gone; the copy actions need only the revision and capture nothing.
RepositoryOverviewCommitsTabController::Actions commitActions(TabContext& controller) {
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    RepositoryOverviewCommitsTabController::Actions actions;
    actions.openInSeparateWindow = [weak](const Revision& revision, const QString& path) {
        const auto owner = weak.lock();
        if (!owner)
            return;
        // The hook is looked up when the action runs, not when the window is made, so one
        // installed later still works and an empty one is skipped. Only the sha goes into the new
        // target.
        if (const auto& open = owner->commands().revisionWindows.showRevisionInSeparateWindow)
            open(*owner, std::make_shared<const RevisionDiffTarget::Revision>(revision.sha()), path);
    };
    actions.revealInMainWindow = [weak](const Revision& revision, const QString& path) {
        if (const auto owner = weak.lock())
            revealInTab(owner->views(), revision.sha(), path);
    };
    actions.copySha = [](const Revision& revision) { CopyRevisionSha::shared().execute({revision}); };
    actions.copyInfo = [](const Revision& revision) { CopyRevisionInfo::shared().execute({revision}); };
    return actions;
}

} // namespace

RepositoryOverviewController* showRepositoryOverview(RepositoryTabHost& tab, TabContext& controller) {
    if (!controller.gitModule())
        return nullptr;
    RepositoryOverviewController::Input input;
    input.gitModule = controller.gitModule();
    input.commitStore = controller.commitStore();
    // The branch name is taken once, when the window is created. Without loaded references or an
    // active branch the field keeps its initial value and the window opens all the same.
    if (const auto& data = controller.repositoryData(); data && data->references()) {
        if (const auto& branch = data->references()->activeBranch())
            input.activeBranch = branch->name();
    }
    // Order matters here: the close handler is in place before the window can be closed, and
    // windowDidLoad() runs after show(). The caller gets a plain pointer to a window that may
    // close at any time, so it should not be kept without a guard.
    auto* window = new RepositoryOverviewController(std::move(input), commitActions(controller));
    window->onClose = tab.keepSubWindowUntilClosed(window);
    window->show();
    window->windowDidLoad();
    return window;
}

std::shared_ptr<RepositoryStatisticsController> showRepositoryStatistics(TabContext& controller,
                                                                         SheetHost* host, bool withWebView) {
    if (!controller.gitModule() || !host)
        return nullptr;
    auto sheet = std::make_shared<RepositoryStatisticsController>(controller.gitModule(), withWebView);
    // The end handler is empty because nothing is read again after statistics, unlike sheets that
    // change the repository. A refused sheet is released when this function returns, since only
    // the local pointer is left.
    const bool shown = host->showSheet(
        sheet, false,
        std::function<void(RepositoryStatisticsController&)>([](RepositoryStatisticsController&) {}));
    return shown ? sheet : nullptr;
}

void installHooks(TabCommands& commands) {
    using Action = TabAction;
    // The tab serves twice: it supplies the controller, which may be null, and receives the
    // window. For statistics below it is the sheet host.
    commands.actions.set(Action::showRepositoryOverviewSheet, [](RepositoryTabHost& tab, bool) {
        if (auto* controller = tab.repositoryController())
            showRepositoryOverview(tab, *controller);
    });
    commands.actions.set(Action::showRepositoryStatisticsSheet, [](RepositoryTabHost& tab, bool) {
        if (auto* controller = tab.repositoryController())
            showRepositoryStatistics(*controller, &tab);
    });
}

} // namespace ShowRepositoryOverview

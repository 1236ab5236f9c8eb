/*
 * Opens detached commit details in two forms, a new window per call and a pop-up that a second
 * call closes. Both are built from the same steps: a host of callbacks onto the tab, the handler
 * for opening further windows, the file actions, the close handler, and only then showing. The
 * callbacks hold the tab weakly, so a window left over after the tab is gone gets empty answers.
 * Panes elsewhere can use the two free functions to get the same link to a tab.
 */
#include "Commands/ShowRevisionInSeparateWindow.h"

#include <algorithm>

#include "Commands/RevisionDetailsFileActions.h"
#include "Commands/Shared/SharedCommand.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionDetailsWindowController.h"
#include "Controllers/RevisionDetails/RevisionPopUpWindowController.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabViews.h"
#include "Git/RepositoryConfig.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"

namespace {

// A null target fails both casts and counts as not openable, so callers need no null test of their
// own before this one.
bool opensWindow(const RevisionDiffTarget* target) {
    return dynamic_cast<const RevisionDiffTarget::Revision*>(target) ||
           dynamic_cast<const RevisionDiffTarget::Range*>(target);
}

// An open pop-up is found again only by this object name, so the window made by
// RevisionPopUpWindowController must carry the same one. If they differ, toggling opens another
// pop-up instead of closing the first.
const QString popUpName = QStringLiteral("RevisionPopUpWindow");

} // namespace

// Each entry asks the tab at the time of the call, so the pane sees reloaded data and a replaced
// store or queue, not those from when it opened. A null controller is allowed and behaves like a
// closed tab.
RevisionDetailsHost detachedRevisionDetailsHost(const std::shared_ptr<TabContext>& controller) {
    const std::weak_ptr<TabContext> weak = controller;
    RevisionDetailsHost host;
    host.repositoryData = [weak]() -> std::shared_ptr<const RepositoryData> {
        const auto tab = weak.lock();
        return tab ? tab->repositoryData() : nullptr;
    };
    host.commitStore = [weak]() -> std::shared_ptr<CommitStore> {
        const auto tab = weak.lock();
        return tab ? tab->commitStore() : nullptr;
    };
    host.jobQueue = [weak]() -> std::shared_ptr<JobQueue> {
        const auto tab = weak.lock();
        return tab ? tab->jobQueue() : nullptr;
    };
    host.tabWidth = [weak] {
        const auto tab = weak.lock();
        // Falls back to 4 columns when the tab is gone or has no configuration yet.
        return tab && tab->repositoryConfig() ? static_cast<int>(tab->repositoryConfig()->tabWidth()) : 4;
    };
    host.selectRevision = [weak](const Sha& sha) {
        if (const auto tab = weak.lock())
            tab->views().selectRevision(sha);
    };
    return host;
}

// Replaces the pane's present handler. Windows opened through it pass through execute(), which
// connects their panes in turn, so a commit window can open further ones.
void opensSeparateWindowsForTab(TabContext& controller, RevisionDetailsController& pane) {
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    pane.onShowInSeparateWindow = [weak](std::shared_ptr<const RevisionDiffTarget> shown,
                                         std::optional<QString> path) {
        if (const auto owner = weak.lock())
            ShowRevisionInSeparateWindow::shared().execute(*owner, std::move(shown), std::move(path));
    };
}

ShowRevisionInSeparateWindow& ShowRevisionInSeparateWindow::shared() {
    return sharedCommand<ShowRevisionInSeparateWindow>();
}

RevisionDetailsWindowController*
ShowRevisionInSeparateWindow::execute(TabContext& controller,
                                      std::shared_ptr<const RevisionDiffTarget> target,
                                      std::optional<QString> fileToSelect) {
    // Tested before target is moved into create(), after which it must not be read here.
    if (!opensWindow(target.get()))
        return nullptr;
    RepositoryTabHost* tab = controller.windowController();
    if (!tab)
        return nullptr;
    auto* window = RevisionDetailsWindowController::create(
        detachedRevisionDetailsHost(controller.weakHandle().lock()), controller.gitModule(),
        std::move(target), std::move(fileToSelect));
    opensSeparateWindowsForTab(controller, window->revisionDetailsController());
    RevisionDetailsFileActions::install(controller, window->revisionDetailsController());
    // The handler is set before the window is shown, so the tab's list of sub-windows can be
    // updated whenever it closes.
    window->onClose = tab->keepSubWindowUntilClosed(window->window());
    window->showWindow();
    return window;
}

ToggleRevisionPopUp& ToggleRevisionPopUp::shared() {
    return sharedCommand<ToggleRevisionPopUp>();
}

RevisionPopUpWindowController* ToggleRevisionPopUp::execute(TabContext& controller,
                                                            std::shared_ptr<const RevisionDiffTarget> target,
                                                            std::optional<QString> fileToSelect) {
    RepositoryTabHost* tab = controller.windowController();
    // A null target returns here, before the search, so it does not close an open pop-up either.
    if (!tab || !target)
        return nullptr;
    // Closing comes before the test of the target's kind, so a pop-up can be dismissed while the
    // working tree is selected. The QPointer is null for a window already destroyed, and a hidden
    // pop-up does not count as open. Returning straight after close() matters too: closing may
    // change the list being walked.
    for (const QPointer<QWidget>& window : tab->subWindowControllers()) {
        if (window && window->objectName() == popUpName && window->isVisible()) {
            window->close();
            return nullptr;
        }
    }
    // The working tree and several commits have no commit to show.
    if (!opensWindow(target.get()))
        return nullptr;
    // The top-level window of the dialog parent becomes the pop-up's parent; without a dialog
    // parent it is created with none.
    QWidget* parent = controller.dialogParent() ? controller.dialogParent()->window() : nullptr;
    auto* popUp = RevisionPopUpWindowController::create(
        detachedRevisionDetailsHost(controller.weakHandle().lock()), controller.gitModule(),
        std::move(target), std::move(fileToSelect), parent);
    opensSeparateWindowsForTab(controller, popUp->revisionDetailsController());
    RevisionDetailsFileActions::install(controller, popUp->revisionDetailsController());
    popUp->onClose = tab->keepSubWindowUntilClosed(popUp->window());
    popUp->showWindow();
    return popUp;
}

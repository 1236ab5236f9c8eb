/*
 * Switches a tab's content area by hiding one of two widgets and showing the other. No flag
 * records the choice: it is read back from the hidden state of commitViewContainer_. A switch
 * changes the widgets first, then the focus proxy, and then asks the hooks for a refresh and moves
 * the sidebar's selection. The collapse of the details pane is kept here as a flag and carried
 * over to the pane, its height limits, the divider's autosave name and the user default.
 */
#include "Controllers/Repository/RepositoryContentNavigation.h"

#include <QVBoxLayout>

#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/Sidebar/SidebarController.h"

namespace {

// RepositoryContentViews.cpp has the same string for the first layout; the two must stay equal, or
// expanding the pane would look for the divider's sizes under another name.
const QString contentSplitViewAutosaveName = QStringLiteral("RepositoryController_ContentSplitView");

void selectEntry(const std::weak_ptr<SidebarController>& sidebar, NavigationOutlineViewManager::Entry entry) {
    if (const auto strong = sidebar.lock())
        strong->navigation().selectEntry(entry);
}

} // namespace

RepositoryContentNavigation::RepositoryContentNavigation(const RepositoryViewHandles& views,
                                                         const std::weak_ptr<SidebarController>& sidebar,
                                                         Hooks hooks)
    : views_(views)
    , sidebar_(sidebar)
    , hooks_(std::move(hooks)) {}

bool RepositoryContentNavigation::isShowingLocalChanges() const {
    // isHidden tells whether the container itself was hidden, so the answer holds while the tab's
    // window is off screen, where isVisible would be false.
    return views_.commitViewContainer_ && !views_.commitViewContainer_->isHidden();
}

bool RepositoryContentNavigation::isRevisionListShown() const {
    return !views_.commitViewContainer_ || views_.commitViewContainer_->isHidden();
}

void RepositoryContentNavigation::showLocalChanges(bool focusMessage) {
    QWidget* container = views_.commitViewContainer_;
    if (!container || !views_.contentSplitView_)
        return;
    QWidget* view = hooks_.localChangesView();
    // Adding the view to the layout makes the container its parent, so later calls skip this step.
    if (view && view->parentWidget() != container) {
        auto* layout = container->layout();
        if (!layout) {
            layout = new QVBoxLayout(container);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        layout->addWidget(view);
    }
    // Read before show(), after which the answer would be true in any case and the first call
    // would already focus the message.
    const bool wasShowing = isShowingLocalChanges();
    container->show();
    views_.contentSplitView_->hide();
    // The content's focus goes to the commit list only while the list shows: a hidden list would take
    // Tab's focus out of sight, and the keys with it.
    if (views_.view_)
        views_.view_->setFocusProxy(nullptr);
    if (view)
        view->setFocus();
    hooks_.refresh(Subdomain::repositoryStatusAndChangedFiles, false);
    hooks_.focusLocalChanges(wasShowing || focusMessage);
    selectEntry(sidebar_, NavigationOutlineViewManager::localChanges);
}

void RepositoryContentNavigation::showRevisionList(bool selectHead) {
    if (!views_.commitViewContainer_ || !views_.contentSplitView_)
        return;
    // The list shows already: nothing is refreshed and the focus stays, unless HEAD is to be
    // selected. A real switch, further down, does not look at selectHead.
    if (!isShowingLocalChanges() && !views_.contentSplitView_->isHidden()) {
        if (selectHead)
            hooks_.selectHead(true);
        return;
    }
    views_.commitViewContainer_->hide();
    views_.contentSplitView_->show();
    // Puts back the proxy that showLocalChanges cleared.
    if (views_.view_ && views_.tableView_)
        views_.view_->setFocusProxy(views_.tableView_);
    hooks_.saveCommitMessageDraft();
    hooks_.refresh(Subdomain::all, true);
    if (views_.tableView_)
        views_.tableView_->setFocus();
    selectEntry(sidebar_, NavigationOutlineViewManager::allCommits);
}

void RepositoryContentNavigation::showRevisionDetails() {
    // Passes false so that the selected commit is not replaced by HEAD.
    showRevisionList(false);
    if (revisionDetailsCollapsed_)
        setRevisionDetailsCollapsed(false);
    hooks_.updateRevisionDetails();
}

void RepositoryContentNavigation::setRevisionDetailsCollapsed(bool collapsed) {
    revisionDetailsCollapsed_ = collapsed;
    // The pane hides its content itself; a collapse that the menu asks for reaches it here.
    if (views_.revisionDetailsController_)
        views_.revisionDetailsController_->setContentCollapsed(collapsed);
    if (QWidget* details = views_.commitDetailsContainer_) {
        if (collapsed) {
            details->setFixedHeight(revisionDetailsCollapsedHeight);
        } else {
            // setFixedHeight(30) set both the minimum and the maximum, so both have to be replaced
            // here; with the old maximum the pane would stay a strip.
            details->setMinimumHeight(revisionDetailsMinimumHeight);
            details->setMaximumHeight(QWIDGETSIZE_MAX);
        }
    }
    // A collapsed pane's divider position is not kept; expanding puts the kept one back.
    if (views_.contentSplitView_)
        views_.contentSplitView_->setAutosaveName(collapsed ? QString() : contentSplitViewAutosaveName);
    hooks_.userDefaults().set(Settings::revisionDetailsPaneCollapsed, collapsed);
}

void RepositoryContentNavigation::showFindPanel() {
    if (views_.contentSplitView_ && views_.contentSplitView_->isHidden()) {
        // The local changes show: Find narrows their file lists.
        if (hooks_.showLocalChangesFilter)
            hooks_.showLocalChangesFilter();
        // Returns even when the hook is not set, because the search bar sits inside the hidden
        // split view.
        return;
    }
    if (views_.contextSearchBarView_)
        views_.contextSearchBarView_->setBarVisible(true);
}

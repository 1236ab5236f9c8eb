#pragma once

// A repository tab as the few features that work on its views see it: besides its context (TabContext),
// they move between the commit list and the local changes, select commits, show a target in the details
// pane, and reach the views that a feature works on (the local changes, the commit list's table and
// data source, the sidebar's rows, the tab's own view). A feature that only needs the model, the queue
// and refreshes takes TabContext. The tab's repository controller implements it. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QString>

#include "Controllers/Shared/TabContext.h"
#include "Models/Sha.h"
#include "UI/Sidebar/SidebarItems.h"

class CollapseState;
class QWidget;
class RevisionDiffTarget;
class RevisionTableView;
class RevisionsDataSource;
class TabLocalChanges;

class TabViews : public TabContext {
public:
    // A weak handle on the tab as this interface, for work on its views that ends after the call that
    // started it (menu items, jobs, sheets): such work does nothing once the handle expired.
    virtual std::weak_ptr<TabViews> weakViewsHandle() = 0;

    // The tab's view; in no window while the tab is not shown.
    virtual QWidget* view() const = 0;

    // The content shown
    //
    // Shows the local changes in place of the commit list; focus moves to the commit message.
    virtual void showLocalChanges(bool focus) = 0;
    virtual void showRevisionList(bool selectHead) = 0;
    virtual bool isShowingLocalChanges() const = 0;
    virtual bool isRevisionDetailsCollapsed() const = 0;
    // Selects the commit in the commit list, loading more history until it is found.
    virtual void selectRevision(const Sha& sha) = 0;
    // Selects the commit's first row, as listed now; a commit without a row is shown in the details pane
    // alone. filePath is selected in the details pane's changes.
    virtual void selectRevision(const Sha& sha, const std::optional<QString>& filePath,
                                bool makeFirstResponder) = 0;
    virtual void selectHead(bool makeFirstResponder) = 0;
    // Empties the commit view's message and turns its amend switch off (after a commit that succeeded
    // outside the view).
    virtual void resetCommitView() = 0;
    // Stores which merges of the commit list are collapsed in the worktree's settings, and shows the list so.
    virtual void updateCollapseState(std::shared_ptr<const CollapseState> state) = 0;
    // Shows target of the tab's repository in the details pane below the commit list; false while the tab
    // has no pane.
    virtual bool showInDetailsPane(std::shared_ptr<const RevisionDiffTarget> target) = 0;

    // The tab's views that features work on; null before the tab's content view is made.
    //
    // The local changes as the commands see them.
    virtual TabLocalChanges* localChanges() const = 0;
    virtual const std::shared_ptr<RevisionsDataSource>& revisionsDataSource() const = 0;
    virtual RevisionTableView* tableView() const = 0;

    // The sidebar as its menus see it; nothing while the tab has no sidebar (once it let it go).
    //
    // Selects the local branches whose upstream is gone, expanding their folders.
    virtual void selectStaleLocalBranches() = 0;
    // The sidebar's items at rows of its outline, and the outline view that shows them; none while the
    // sidebar's outline view is not made.
    struct SidebarRowItems {
        QWidget* outlineView = nullptr;
        std::vector<SidebarItemPtr> items;
    };
    virtual std::optional<SidebarRowItems> sidebarItemsAtRows(const QList<int>& rows) const = 0;
};

#pragma once

// Makes a repository tab's content view (everything right of the sidebar) on first use and wires its
// parts: the notification bar above, the commit list with its status bar and search bar, the
// commit-details pane below it, the place of the local changes, and the sidebar. The views' handles are
// held here, the one place that sets them; the controller and its other collaborators read them through
// views(). The controllers of the views that the tab's controller does not drive itself (notification bar,
// commit table, search host) and the tab's notification observers are owned here too. The views read the
// tab's model and settings and reach its controller through the hooks below and the handles it makes with
// its view (RepositoryControllerHandles); everything they are handed does nothing once the controller is
// gone (the model's lifetime). Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "Controllers/Repository/RepositoryControllerHandles.h"
#include "Controllers/Repository/RepositoryControllerState.h"
#include "Controllers/Repository/RepositorySearchHost.h"
#include "Controllers/Repository/RepositorySidebarActions.h"
#include "Platform/NotificationCenter.h"

class CollapseState;
class DragOperationHostViewDelegate;
class NotificationBarController;
class QKeyEvent;
class RevisionTableController;
class SidebarController;
class UserDefaults;

class RepositoryContentViews {
public:
    // What the views ask of the tab's controller; each is called while the controller lives.
    struct Hooks {
        // The commit list: a collapse state to store, the next page of history, its keys and double click.
        std::function<void(std::shared_ptr<const CollapseState> state)> updateCollapseState;
        std::function<void()> fetchNextPage;
        std::function<bool(const QKeyEvent& event)> handleRevisionTableKeyDown;
        std::function<void(int row)> handleRevisionTableDoubleClick;
        // The status bar's link while the reflog shows: the reflog mode switches and everything is read
        // again.
        std::function<void()> toggleReflogMode;
        // What the tab's notifications ask for: its names again, everything read again, its dirty mark,
        // the commit list rebuilt from data.
        std::function<void()> updateRepositoryInfo;
        std::function<void()> refreshAll;
        std::function<void()> updateTabDirtyIndicator;
        std::function<void(std::shared_ptr<const RepositoryData> data)> reloadRevisionList;
        // What the sidebar and the searches run on the tab.
        RepositorySidebarActions::TabActions sidebarActions;
        RepositorySearchHost::Hooks search;
    };

    // Notifications are observed at center; sidebar is the tab's sidebar, connected with the views.
    RepositoryContentViews(const RepositoryModelState& model, const RepositorySettings& settings,
                           NotificationCenter& center, const std::weak_ptr<SidebarController>& sidebar,
                           Hooks hooks);
    ~RepositoryContentViews();
    RepositoryContentViews(const RepositoryContentViews&) = delete;
    RepositoryContentViews& operator=(const RepositoryContentViews&) = delete;

    // Makes the view tree for the tab's controller (tab), whose view takes the drops of drop; defaults, the
    // tab's store, go to the details pane and are observed for the settings that the views show.
    void load(const RepositoryControllerHandles& tab, DragOperationHostViewDelegate& drop,
              UserDefaults& defaults);
    // Ends the observations, before the views go.
    void stopObserving() { observers_.clear(); }
    // Deletes the view tree, when the tab's controller goes.
    void deleteViews();
    // Takes a commit list, a split view holding it above the details' place, and the local changes' place
    // that were laid out elsewhere, in place of load()'s tree (a tab that shows only these).
    void adopt(RevisionTableView& table, ThemedSplitView& split, QWidget& details, QWidget& localChanges);

    // The handles of the views made by load(); null before it.
    const RepositoryViewHandles& views() const { return views_; }

    NotificationBarController* notificationBarController() const { return notificationBarController_.get(); }
    // The commit table's model, delegate, drags and row actions.
    RevisionTableController* revisionTableController() const { return revisionTableController_.get(); }

private:
    // The view tree, with its handles in views_.
    void makeViews(const RepositoryControllerHandles& tab);
    // The table's and the details pane's controllers, keys, double click and tab order.
    void wireViews(const RepositoryControllerHandles& tab, UserDefaults* defaults);
    // The tab's notices on its centre, and the settings of defaults that its views show.
    void observeNotifications(UserDefaults& defaults);

    const RepositoryModelState& model_;
    const RepositorySettings& settings_;
    RepositoryViewHandles views_;
    NotificationCenter& center_;
    const std::weak_ptr<SidebarController>& sidebar_;
    Hooks hooks_;
    // The controller's lifetime, from the load on.
    std::weak_ptr<const void> lifetime_;
    std::unique_ptr<NotificationBarController> notificationBarController_;
    std::shared_ptr<RevisionTableController> revisionTableController_;
    // What the in-list search bar and the sidebar's search page reach of the tab.
    std::shared_ptr<SearchHost> searchHost_;
    std::vector<ObserverToken> observers_;
};

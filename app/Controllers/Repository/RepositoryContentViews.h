#pragma once

// Makes a repository tab's content view (everything right of the sidebar) on first use and wires its
// parts: the notification bar above, the commit list with its status bar and search bar, the
// commit-details pane below it, the place of the local changes, and the sidebar. The views' handles go
// into the controller's shared state; the controllers of the views that the tab's controller does not
// drive itself (notification bar, commit table, search host) and the tab's notification observers are
// owned here. The views read the tab's shared state and reach its controller through the hooks below and
// the handles it makes with its view (RepositoryControllerHandles); everything they are handed does
// nothing once the controller is gone (the state's lifetime). Main thread.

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
    RepositoryContentViews(RepositoryControllerState& state, NotificationCenter& center,
                           const std::weak_ptr<SidebarController>& sidebar, Hooks hooks);
    ~RepositoryContentViews();
    RepositoryContentViews(const RepositoryContentViews&) = delete;
    RepositoryContentViews& operator=(const RepositoryContentViews&) = delete;

    // Makes the view tree for the tab's controller (tab), whose view takes the drops of drop; defaults go
    // to the details pane (the application's when null).
    void load(const RepositoryControllerHandles& tab, DragOperationHostViewDelegate& drop,
              UserDefaults* defaults);
    // Ends the observations, before the views go.
    void stopObserving() { observers_.clear(); }

    NotificationBarController* notificationBarController() const { return notificationBarController_.get(); }
    // The commit table's model, delegate, drags and row actions.
    RevisionTableController* revisionTableController() const { return revisionTableController_.get(); }

private:
    // The view tree, with its handles in the state.
    void makeViews(const RepositoryControllerHandles& tab);
    // The table's and the details pane's controllers, keys, double click and tab order.
    void wireViews(const RepositoryControllerHandles& tab, UserDefaults* defaults);
    void observeNotifications();

    RepositoryControllerState& state_;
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

#pragma once

// Makes a repository tab's content view (everything right of the sidebar) on first use and wires its
// parts: the notification bar above, the commit list with its status bar and search bar, the
// commit-details pane below it, the place of the local changes, and the sidebar. The views' handles go
// into the controller's shared state; the controllers of the views that the tab's controller does not
// drive itself (notification bar, commit table, search host) and the tab's notification observers are
// owned here. The views' own controllers and the sidebar are handed the tab's controller, which is why
// this part takes it whole; they reach it weakly. Main thread.

#include <memory>
#include <vector>

#include "Controllers/Repository/RepositoryControllerState.h"
#include "Controllers/Repository/RepositorySidebarActions.h"
#include "Platform/NotificationCenter.h"

class DragOperationHostViewDelegate;
class NotificationBarController;
class RepositoryController;
class RevisionTableController;
class SearchHost;
class UserDefaults;

class RepositoryContentViews {
public:
    // Notifications are observed at center; sidebarActions are the tab's actions its sidebar runs.
    RepositoryContentViews(RepositoryControllerState& state, NotificationCenter& center,
                           RepositorySidebarActions::TabActions sidebarActions);
    ~RepositoryContentViews();
    RepositoryContentViews(const RepositoryContentViews&) = delete;
    RepositoryContentViews& operator=(const RepositoryContentViews&) = delete;

    // Makes the view tree for controller, whose view takes the drops of drop; defaults go to the details
    // pane (the application's when null).
    void load(RepositoryController& controller, DragOperationHostViewDelegate& drop, UserDefaults* defaults);
    // Ends the observations, before the views go.
    void stopObserving() { observers_.clear(); }

    NotificationBarController* notificationBarController() const { return notificationBarController_.get(); }
    // The commit table's model, delegate, drags and row actions.
    RevisionTableController* revisionTableController() const { return revisionTableController_.get(); }

private:
    // The view tree, with its handles in the state.
    void makeViews(RepositoryController& controller);
    // The table's and the details pane's controllers, keys, double click and tab order.
    void wireViews(RepositoryController& controller, UserDefaults* defaults);
    void observeNotifications(RepositoryController& controller);

    RepositoryControllerState& state_;
    NotificationCenter& center_;
    RepositorySidebarActions::TabActions sidebarActions_;
    std::unique_ptr<NotificationBarController> notificationBarController_;
    std::shared_ptr<RevisionTableController> revisionTableController_;
    // What the in-list search bar and the sidebar's search page reach of the tab.
    std::shared_ptr<SearchHost> searchHost_;
    std::vector<ObserverToken> observers_;
};

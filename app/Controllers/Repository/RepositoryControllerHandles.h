#pragma once

// The one controller of a repository tab as the parts of its view tree are handed it, so that none of them
// needs the controller's class: the interface the tab's features see (what the notification bar and the
// sidebar's navigation ask of the tab), the sidebar's view of it, and the same interface held weakly, for
// the parts that keep it past the call (the details pane, the in-list search bar, the commands the views
// start). All three are the same object; the controller makes them when it makes its view. Main thread.

#include <memory>

class RepositoryControllerInterface;
class SidebarHost;

struct RepositoryControllerHandles {
    RepositoryControllerInterface& interface;
    std::weak_ptr<SidebarHost> sidebarHost;
    std::weak_ptr<RepositoryControllerInterface> controller;
};

#pragma once

// The one controller of a repository tab as the parts of its view tree are handed it, so that none of them
// needs the controller's class: its narrow interface (what the notification bar and the sidebar's
// navigation ask of the tab), the sidebar's view of it, and the controller itself, held weakly, for the
// parts that take it whole (the details pane, the in-list search bar, the commands the views start). All
// three are the same object; the controller makes them when it makes its view. Main thread.

#include <memory>

class RepositoryController;
class RepositoryControllerInterface;
class SidebarHost;

struct RepositoryControllerHandles {
    RepositoryControllerInterface& interface;
    std::weak_ptr<SidebarHost> sidebarHost;
    std::weak_ptr<RepositoryController> controller;
};

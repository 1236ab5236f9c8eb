#pragma once

// The one controller of a repository tab as the parts of its view tree are handed it, so that none of them
// needs the controller's class: the tab as the features that work on its views see it (TabViews: what the
// notification bar and the sidebar's navigation ask of the tab), the sidebar's view of it, and the same
// interface held weakly, for the parts that keep it past the call (the details pane, the in-list search
// bar, the commands the views start). All three are the same object; the controller makes them when it
// makes its view. Main thread.

#include <memory>

class SidebarHost;
class TabViews;

struct RepositoryControllerHandles {
    TabViews& interface;
    std::weak_ptr<SidebarHost> sidebarHost;
    std::weak_ptr<TabViews> controller;
};

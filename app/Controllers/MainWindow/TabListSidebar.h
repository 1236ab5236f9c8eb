#pragma once

// The tab list as a tab's page holds it: a column that the page puts at its far left. What it lists are
// the tabs of the page's window, which the window manager knows, so the manager makes it for the tab
// (WindowManagerInterface::makeTabListSidebar; TabListSidebarController is the one it makes) and the tab
// keeps it as long as it shows it. Main thread only.

class QWidget;

class TabListSidebar {
public:
    virtual ~TabListSidebar() = default;

    // The column, made on first use; it lives as long as the list.
    virtual QWidget* view() = 0;
};

#pragma once

// The application's repository tabs as the background services see them: the tab of the main window and
// every tab that shows a repository, in the application's window order. The window manager implements it.
// Main thread.

#include <memory>
#include <vector>

class TabContext;

class RepositoryTabs {
public:
    virtual ~RepositoryTabs() = default;

    // The repository controller of the application's main window; null when that window shows none.
    virtual std::shared_ptr<TabContext> mainWindowRepositoryController() const = 0;
    // The repository controller of every tab that shows a repository, in window order.
    virtual std::vector<std::shared_ptr<TabContext>> repositoryControllers() const = 0;
};

#pragma once

// The window manager's repository tabs as the file-system monitor and the background services see them:
// the repository controller of every managed tab that shows a repository, in window order.

#include <memory>
#include <vector>

#include "Controllers/WindowManager/RepositoryTabs.h"
#include "Extensions/Bt/FsMonitor.h"

class WindowManagerInterface;

class RepositoryTabList : public FsMonitorObservers, public RepositoryTabs {
public:
    explicit RepositoryTabList(WindowManagerInterface& manager)
        : manager_(manager) {}

    // FsMonitorObservers
    FsMonitorObserver* mainWindowObserver() const override;
    std::vector<FsMonitorObserver*> observers() const override;

    // RepositoryTabs
    std::shared_ptr<TabContext> mainWindowRepositoryController() const override;
    std::vector<std::shared_ptr<TabContext>> repositoryControllers() const override;

private:
    WindowManagerInterface& manager_;
};

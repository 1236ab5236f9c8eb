#pragma once

// The window manager's repository tabs as the file-system monitor and the background services see them:
// the repository controller of every managed tab that shows a repository, in window order.

#include <memory>
#include <vector>

#include "Extensions/Bt/FsMonitor.h"
#include "UI/WindowManager/RepositoryTabs.h"

class WindowManager;

class RepositoryTabList : public FsMonitorObservers, public RepositoryTabs {
public:
    explicit RepositoryTabList(WindowManager& manager)
        : manager_(manager) {}

    // FsMonitorObservers
    FsMonitorObserver* mainWindowObserver() const override;
    std::vector<FsMonitorObserver*> observers() const override;

    // RepositoryTabs
    std::shared_ptr<RepositoryController> mainWindowRepositoryController() const override;
    std::vector<std::shared_ptr<RepositoryController>> repositoryControllers() const override;

private:
    WindowManager& manager_;
};

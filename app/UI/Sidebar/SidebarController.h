#pragma once

// The sidebar of a repository tab: the navigation outline above the repository's references, stashes,
// submodules and worktrees. The tab's repository controller hands it every new snapshot and status.

#include <memory>

#include <QPointer>
#include <QWidget>

#include "Controls/InputEventHandlerOutlineView.h"
#include "UI/Sidebar/NavigationOutlineViewManager.h"

class RepositoryController;
class RepositoryData;
class RepositoryStatus;

class SidebarController {
public:
    SidebarController();
    ~SidebarController();
    SidebarController(const SidebarController&) = delete;
    SidebarController& operator=(const SidebarController&) = delete;

    // The sidebar's view, made on first use; the tab places it left of the content.
    QWidget* view();
    InputEventHandlerOutlineView* outlineView() const { return outlineView_; }
    NavigationOutlineViewManager& navigation() { return navigation_; }

    std::weak_ptr<RepositoryController> repositoryController;

    void update(const std::shared_ptr<const RepositoryData>& repositoryData);
    void update(const std::shared_ptr<const RepositoryStatus>& repositoryStatus);

private:
    QPointer<QWidget> view_;
    QPointer<InputEventHandlerOutlineView> outlineView_;
    NavigationOutlineViewManager navigation_;
};

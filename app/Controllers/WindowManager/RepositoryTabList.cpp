/*
 * Answers each query by walking the window manager's current tabs and keeps no list of its own, so
 * a tab opened or closed shows up in the next call.
 */
#include "Controllers/WindowManager/RepositoryTabList.h"

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Shared/WindowManagerInterface.h"

// Null when there is no current window, when it is not the main window, or when it has no observer
// itself.
FsMonitorObserver* RepositoryTabList::mainWindowObserver() const {
    TarnWindowController* current = manager_.currentWindowController();
    if (!current || !manager_.host().isMainWindow(*current))
        return nullptr;
    return current->fsMonitorObserver();
}

// Tabs without an observer are skipped, so the list holds no nulls but may be empty. The pointers
// are not owned, and the list keeps none of them alive.
std::vector<FsMonitorObserver*> RepositoryTabList::observers() const {
    std::vector<FsMonitorObserver*> list;
    for (const std::vector<TarnWindowController*>& group : manager_.allTabGroups())
        for (TarnWindowController* tab : group)
            if (FsMonitorObserver* observer = tab->fsMonitorObserver())
                list.push_back(observer);
    return list;
}

std::shared_ptr<TabContext> RepositoryTabList::mainWindowRepositoryController() const {
    TarnWindowController* current = manager_.currentWindowController();
    if (!current || !manager_.host().isMainWindow(*current))
        return nullptr;
    return current->repositoryContext();
}

// Unlike observers(), the list shares ownership: a controller in it lives at least as long as the
// list.
std::vector<std::shared_ptr<TabContext>> RepositoryTabList::repositoryControllers() const {
    std::vector<std::shared_ptr<TabContext>> list;
    for (const std::vector<TarnWindowController*>& group : manager_.allTabGroups())
        for (TarnWindowController* tab : group)
            if (auto controller = tab->repositoryContext())
                list.push_back(std::move(controller));
    return list;
}

#include "Controllers/WindowManager/RepositoryTabList.h"

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/Shared/WindowManagerInterface.h"

FsMonitorObserver* RepositoryTabList::mainWindowObserver() const {
    return mainWindowRepositoryController().get();
}

std::vector<FsMonitorObserver*> RepositoryTabList::observers() const {
    std::vector<FsMonitorObserver*> list;
    for (const auto& controller : repositoryControllers())
        list.push_back(controller.get());
    return list;
}

std::shared_ptr<RepositoryController> RepositoryTabList::mainWindowRepositoryController() const {
    TarnWindowController* current = manager_.currentWindowController();
    if (!current || !manager_.host().isMainWindow(*current))
        return nullptr;
    return current->tabRepositoryController();
}

std::vector<std::shared_ptr<RepositoryController>> RepositoryTabList::repositoryControllers() const {
    std::vector<std::shared_ptr<RepositoryController>> list;
    for (const std::vector<TarnWindowController*>& group : manager_.allTabGroups())
        for (TarnWindowController* tab : group)
            if (tab->tabRepositoryController())
                list.push_back(tab->tabRepositoryController());
    return list;
}

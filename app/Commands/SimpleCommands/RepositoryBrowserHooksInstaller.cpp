#include "Commands/SimpleCommands/RepositoryBrowserHooksInstaller.h"

#include <memory>

#include "Commands/SimpleCommands/RescanUserRepositoriesCommand.h"
#include "Controllers/RepositoryManager/RepositoryBrowserHooks.h"
#include "Controllers/RepositoryManager/RescanRepositoriesSheetController.h"
#include "Controllers/Sheets/SheetHost.h"
#include "Platform/NotificationCenter.h"
#include "Services/RepositoryManager.h"
#include "UI/NotificationNames.h"

void installRepositoryBrowserHooks() {
    RepositoryBrowserHooks& hooks = RepositoryBrowserHooks::shared();
    hooks.rescan = [](bool reset) {
        RescanUserRepositoriesCommand(RepositoryManager::shared()).execute(reset);
    };
    hooks.scanFolder = [](const QString& folder) {
        RescanUserRepositoriesCommand(RepositoryManager::shared()).scanFolder(folder);
    };
    hooks.showRescanSheet = [rescan = hooks.rescan](SheetHost& host) {
        auto sheet = std::make_shared<RescanRepositoriesSheetController>(
            RepositoryManager::shared().sourceDirs, rescan);
        host.showSheet(sheet, false, [&host](RescanRepositoriesSheetController& ended) {
            if (ended.result.isError())
                host.showErrorSheet(*ended.result.resultError());
            NotificationCenter::defaultCenter().post(NotificationName::repositoryManagerDataUpdated());
        });
    };
}

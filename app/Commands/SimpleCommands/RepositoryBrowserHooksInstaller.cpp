#include "Commands/SimpleCommands/RepositoryBrowserHooksInstaller.h"

#include <memory>

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "Commands/SimpleCommands/RescanUserRepositoriesCommand.h"
#include "Controllers/RepositoryManager/RescanRepositoriesSheetController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Statistics/RepositoryStatisticsViewController.h"
#include "Platform/NotificationCenter.h"
#include "Services/RepositoryManager.h"
#include "UI/NotificationNames.h"

void installRepositoryBrowserHooks(TabCommands& commands) {
    RepositoryBrowserHooks& hooks = commands.repositoryBrowser;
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
    // The web page is made when the statistics are first asked for, so that a browser that only ever
    // shows summaries starts no web engine.
    hooks.makeStatisticsPage = [](QWidget* parent) {
        auto* container = new QWidget(parent);
        container->setObjectName(QStringLiteral("StatisticsPage"));
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        auto page = std::make_shared<QPointer<RepositoryStatisticsViewController>>();
        const auto showRepository = [container, layout,
                                     page](const std::shared_ptr<const GitModule>& gitModule) {
            if (!*page) {
                *page = new RepositoryStatisticsViewController(container);
                layout->addWidget(page->data());
            }
            (*page)->gitModule = gitModule;
            (*page)->clearDateRange();
        };
        return RepositoryStatisticsPage{container, showRepository};
    };
}

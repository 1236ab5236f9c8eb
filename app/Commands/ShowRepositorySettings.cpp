#include "Commands/ShowRepositorySettings.h"

#include "Commands/SheetPresentation.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RepositoryCommandHooks.h"
#include "Controllers/Sheets/RepositorySettings/RepositorySettingsController.h"
#include "Controllers/Sheets/SheetHost.h"

namespace ShowRepositorySettings {

std::shared_ptr<RepositorySettingsController> showRepositorySettings(RepositoryController& controller,
                                                                     SheetHost* host) {
    if (!controller.gitModule() || !controller.repositoryData() || !host || !host->sheetHostWidget())
        return nullptr;
    auto sheet = std::make_shared<RepositorySettingsController>(
        controller.gitModule(), controller.repositoryData(), controller.repositoryConfig(),
        controller.weak_from_this());
    return presentRefreshingSheet(controller, *host, std::move(sheet));
}

void installHooks() {
    RepositoryCommandHooks::shared().showRepositorySettings = [](RepositoryControllerInterface& tab) {
        if (auto* controller = dynamic_cast<RepositoryController*>(&tab))
            showRepositorySettings(*controller, controller->windowSheetHost());
    };
    TarnWindowController::setActionHandler(
        TarnWindowController::Action::showRepositorySettingsSheet, [](TarnWindowController& tab, bool) {
            if (auto* controller = dynamic_cast<RepositoryController*>(tab.repositoryController()))
                showRepositorySettings(*controller, &tab);
        });
}

} // namespace ShowRepositorySettings

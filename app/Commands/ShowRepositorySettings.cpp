#include "Commands/ShowRepositorySettings.h"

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
    std::weak_ptr<RepositoryController> weak = controller.weak_from_this();
    const bool shown = host->showSheet(
        sheet, false,
        std::function<void(RepositorySettingsController&)>([weak](RepositorySettingsController& ended) {
            const auto owner = weak.lock();
            if (!owner)
                return;
            if (ended.result.isError() && ended.result.resultError())
                owner->showErrorSheet(*ended.result.resultError());
            owner->refresh(Subdomain::all, std::nullopt, true);
        }));
    return shown ? sheet : nullptr;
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

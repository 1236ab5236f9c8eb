/*
 * Presents the repository settings sheet with the shared refreshing end, then starts reading git's
 * configuration. The command hook and the menu action differ only in where the host comes from:
 * the tab's window, or the tab that received the action.
 */
#include "Commands/ShowRepositorySettings.h"

#include "Commands/SheetPresentation.h"
#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/RepositorySettings/RepositorySettingsController.h"
#include "Git/RepositorySettings.h"
#include "Models/RepositoryData.h"

namespace ShowRepositorySettings {

std::shared_ptr<RepositorySettingsController> showRepositorySettings(TabContext& controller,
                                                                     SheetHost* host) {
    // Loaded repository data is required besides the module, because the sheet is constructed from
    // both. The configuration is passed on without a test.
    if (!controller.gitModule() || !controller.repositoryData() || !host || !host->sheetHostWidget())
        return nullptr;
    auto sheet = std::make_shared<RepositorySettingsController>(
        controller.gitModule(), controller.repositoryData(), controller.repositoryConfig(),
        controller.weakHandle());
    // The defaults apply: when the sheet ends, all parts are read again, data before status, and
    // the commit list keeps its selection. The result is null if the host refused the sheet, so
    // the read below starts only for a sheet on screen.
    std::shared_ptr<RepositorySettingsController> shown =
        presentRefreshingSheet(controller, *host, std::move(sheet));
    // git's configuration is read in a job of the tab, now that the sheet has one.
    if (shown)
        shown->readConfiguration();
    return shown;
}

void installHooks(TabCommands& commands) {
    // windowSheetHost() may be null for a tab in no window; the function's own guard handles that.
    commands.repository.showRepositorySettings = [](TabContext& tab) {
        showRepositorySettings(tab, tab.windowSheetHost());
    };
    commands.actions.set(TabAction::showRepositorySettingsSheet, [](RepositoryTabHost& tab, bool) {
        if (auto* controller = tab.tabContext())
            showRepositorySettings(*controller, &tab);
    });
}

} // namespace ShowRepositorySettings

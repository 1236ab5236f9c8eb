/*
 * Shows the edit-remote sheet in two ways: execute() presents it on a tab's host, with a remote to
 * change or none, and the hook for other sheets stacks it over the sheet that asks. Both hold the
 * tab weakly and pass an error on to it. Only the end handler of execute() refreshes the
 * repository; the stacked sheet leaves what follows to the callback it was given.
 */
#include "Commands/EditRemote.h"

#include "Commands/RepositoryCommandRules.h"
#include "Commands/Shared/SharedCommand.h"
#include "Commands/SheetPresentation.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Remotes/EditRemoteController.h"

EditRemote& EditRemote::shared() {
    return sharedCommand<EditRemote>();
}

std::shared_ptr<EditRemoteController> EditRemote::execute(TabContext& repositoryController, SheetHost* host,
                                                          std::optional<Remote> remote) const {
    if (!repositoryController.gitModule() || !host || !host->sheetHostWidget())
        return nullptr;
    auto sheet = std::make_shared<EditRemoteController>(repositoryController.weakHandle(), std::move(remote));
    const std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    const bool shown = host->showSheet(sheet, false, [weak](EditRemoteController& ended) {
        if (const auto controller = weak.lock())
            finishEditRemote(ended, *controller);
    });
    // Null when the host did not show the sheet, so a caller holding a sheet knows it was
    // presented.
    return shown ? sheet : nullptr;
}

void EditRemote::finishEditRemote(const TarnSheetController& sheet, TabContext& repositoryController) {
    showErrorThenRefresh(repositoryController, sheet.result, Subdomain::remotes | Subdomain::references);
}

void EditRemote::installHooks(TabCommands& commands) {
    // Over the sheet that asks: a critical sheet of the same tab, so that it shows at once.
    commands.remoteSheets.showAddRemoteSheet = [](TabContext& controller, SheetHost& host,
                                                  std::function<void()> ended) {
        auto sheet = std::make_shared<EditRemoteController>(controller.weakHandle(), std::nullopt);
        const std::weak_ptr<TabContext> weak = controller.weakHandle();
        // The callback runs after the error has been handed over, and also when the tab is gone,
        // so the sheet below can carry on in both cases.
        host.showSheet(sheet, true, [weak, ended = std::move(ended)](EditRemoteController& done) {
            if (done.result.isError() && done.result.resultError())
                if (const auto strong = weak.lock())
                    strong->showErrorSheet(*done.result.resultError());
            if (ended)
                ended();
        });
    };
    commands.actions.set(
        TabAction::showAddRemoteSheet,
        [](RepositoryTabHost& tab, bool) {
            // The tab itself serves as the sheet's host.
            if (auto* controller = tab.tabContext())
                shared().execute(*controller, &tab);
        },
        [](const RepositoryTabHost& tab) {
            // The state is built anew on each call, so the answer follows the repository as it
            // changes.
            const auto* controller = tab.tabContext();
            return controller &&
                   isEnabled(RepositoryCommand::addRemote, RepositoryCommandState::of(*controller));
        });
}

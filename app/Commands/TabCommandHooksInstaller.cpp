/*
 * Fills two entries of the shared hook table with forwarders to command singletons, so a caller
 * can start these commands while knowing the table alone and not their classes.
 */
#include "Commands/TabCommandHooksInstaller.h"

#include "Commands/RepositoryControllerCommands/UpdateReferenceFilter.h"
#include "Commands/TabControllerCommands/ShowFeedbackSheetCommand.h"
#include "Controllers/MainWindow/TabCommandHooks.h"

void installTabCommandHooks() {
    TabCommandHooks& hooks = TabCommandHooks::shared();
    hooks.toggleActiveBranchFilter = [](RepositoryController& controller) {
        ToggleActiveBranchFilter::shared().execute(controller);
    };
    hooks.showFeedbackSheet = [](SheetHost& tab) { ShowFeedbackSheetCommand::shared().execute(tab); };
}

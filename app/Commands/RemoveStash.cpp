/*
 * Ends a stash-removal sheet: shows its error where possible, then refreshes the tab without
 * asking for a selection.
 */
#include "Commands/RemoveStash.h"

#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/SheetFramework/TarnSheetController.h"

void RemoveStash::sheetDidEnd(TarnSheetController& sheet, TabContext& repositoryController) {
    const TarnSheetResult result = sheet.result;
    // An error result may carry no error value, so both are tested before the dereference.
    if (result.isError() && result.resultError()) {
        if (SheetHost* host = repositoryController.windowSheetHost())
            host->showErrorSheet(*result.resultError());
    }
    repositoryController.refresh(Subdomain::revisions | Subdomain::stashes, std::nullopt, true);
}

#include "Commands/CheckoutSheetInputs.h"

#include "Commands/CheckoutSubmodules.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/CheckoutSheetController.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"

void fillCheckoutSheetInputs(CheckoutSheetController& sheet, const TabContext& tab) {
    sheet.submodulesToUpdate = checkoutSubmodules(tab);
    const std::shared_ptr<const RepositoryStatus> status = tab.repositoryStatus();
    sheet.workingDirectoryIsDirty = status && status->hasTrackedChanges();
    const std::shared_ptr<const RepositoryData>& data = tab.repositoryData();
    sheet.repositoryReferences = data ? data->references() : nullptr;
    sheet.commitStore = tab.commitStore();
    sheet.defaults = &tab.settingsDefaults();
}

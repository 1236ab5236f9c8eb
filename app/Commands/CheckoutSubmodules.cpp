#include "Commands/CheckoutSubmodules.h"

#include "Controllers/Shared/TabContext.h"

SubmodulesToUpdate checkoutSubmodules(const TabContext& repositoryController) {
    SubmodulesToUpdate result;
    for (const SubmoduleUpdateEntry& entry : repositoryController.submodulesToUpdateOnCheckout())
        result.submodules.emplace_back(Submodule(entry.path, entry.isActive), entry.hasChanges);
    return result;
}

#include "Commands/CheckoutSubmodules.h"

#include "Controllers/Shared/RepositoryControllerInterface.h"

SubmodulesToUpdate checkoutSubmodules(const RepositoryControllerInterface& repositoryController) {
    SubmodulesToUpdate result;
    for (const SubmoduleUpdateEntry& entry : repositoryController.submodulesToUpdateOnCheckout())
        result.submodules.emplace_back(Submodule(entry.path, entry.isActive), entry.hasChanges);
    return result;
}

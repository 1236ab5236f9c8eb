/*
 * Answers gitModule() from the implementer's repositorySettings(), handing the caller shared
 * ownership of the module.
 */
#include "Controllers/Repository/RepositoryControllerInterface.h"

#include "Git/RepositorySettings.h"

std::shared_ptr<const GitModule> RepositoryControllerInterface::gitModule() {
    return repositorySettings().gitModule;
}

/*
 * Reads the module out of the repository settings on each call.
 */
#include "UI/Sidebar/SidebarHost.h"

#include "Git/RepositorySettings.h"

std::shared_ptr<const GitModule> SidebarHost::gitModule() {
    return repositorySettings().gitModule;
}

#include "Controllers/RepositoryManager/RepositoryBrowserHooks.h"

RepositoryBrowserHooks& RepositoryBrowserHooks::shared() {
    static RepositoryBrowserHooks hooks;
    return hooks;
}

#include "UI/Sidebar/NavigationOutlineViewManager.h"

void NavigationOutlineViewManager::updateRepositoryTitle(const std::optional<QString>&,
                                                         const std::optional<QString>&,
                                                         const std::optional<QString>&) {}

void NavigationOutlineViewManager::selectEntry(Entry) {}

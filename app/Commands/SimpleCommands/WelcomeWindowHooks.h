#pragma once

// What the application's first-run window does to the repository list: the chosen source folder goes into
// the list, which is saved at once, and the rescan fills the list from it.

#include <functional>

#include "UI/SmallWindows/WelcomeWindowController.h"

class RepositoryManager;

// The hooks of the application: the source folder goes into list (saved at once) and the rescan, with
// reset, fills list from it; terminate is the window's close action.
WelcomeWindowController::Hooks welcomeWindowRepositoryListHooks(RepositoryManager& list,
                                                                std::function<void()> terminate);

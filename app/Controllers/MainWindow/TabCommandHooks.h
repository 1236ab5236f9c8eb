#pragma once

// The commands that the tab's window controller and its toolbar start but that live in the commands layer
// above them: the toolbar's active-branch filter and the feedback sheet. The application installs the
// entries once at start-up (Commands/TabCommandHooksInstaller.h); an entry that is not installed does
// nothing. Main thread.

#include <functional>

class RepositoryController;
class SheetHost;

struct TabCommandHooks {
    // Filters the commit list to the active branch, or clears the filter when one is set.
    std::function<void(RepositoryController&)> toggleActiveBranchFilter;
    // Opens the feedback sheet on the tab.
    std::function<void(SheetHost&)> showFeedbackSheet;

    static TabCommandHooks& shared() {
        static TabCommandHooks hooks;
        return hooks;
    }
};

#pragma once

// The commands that a repository tab's controllers start but that live in the commands layer above them:
// the toolbar's active-branch filter and the feedback sheet (the tab's window controller and its toolbar),
// a patch file dropped on the tab, and the reference filter of the sidebar and of the commit list's
// status bar (the tab's content controller). The application installs the entries once at start-up
// (Commands/TabCommandHooksInstaller.h); an entry that is not installed does nothing. Main thread.

#include <functional>

#include <QString>

#include "Models/ReferenceFilter.h"

class QUrl;
class RepositoryController;
class SheetHost;

struct TabCommandHooks {
    // Filters the commit list to the active branch, or clears the filter when one is set.
    std::function<void(RepositoryController&)> toggleActiveBranchFilter;
    // Opens the feedback sheet on the tab.
    std::function<void(SheetHost&)> showFeedbackSheet;
    // Applies the patch file to the tab's working tree as a job of the tab.
    std::function<void(RepositoryController&, const QUrl& patchFile)> applyPatch;
    // Applies state (none, filter or hide) to a reference or folder of references; exclusive starts from
    // empty lists.
    std::function<void(RepositoryController&, ReferenceFilterState state, const QString& name,
                       bool exclusive)>
        updateReferenceFilter;
    // Empties the worktree's filter list.
    std::function<void(RepositoryController&)> clearReferenceFilter;

    static TabCommandHooks& shared() {
        static TabCommandHooks hooks;
        return hooks;
    }
};

#pragma once

// The repository commands that the error window and the notification bar start but that live with their
// own features (bisect, aborting a conflict, skipping a rebase's commit, the add-.gitignore and
// repository-settings sheets, pushing and pulling).
// A part of the tab's command table (TabCommands::repository): each feature fills its entry there; an entry
// left empty does nothing (the button then has no effect), so the shell never depends on those features
// being built. Main thread.

#include <cstdint>
#include <functional>

class TabContext;
class TabViews;
class RepositoryState;

struct RepositoryCommandHooks {
    enum class BisectAction : uint8_t { start = 0, skip = 1, reset = 2, good = 3, bad = 4 };

    // Opens the "Add .gitignore Template" sheet of the tab.
    std::function<void(TabContext&)> addGitignoreTemplate;
    // Runs one bisect step as a job of the tab.
    std::function<void(TabContext&, BisectAction)> bisect;
    // Asks for confirmation and aborts the operation in progress.
    std::function<void(TabContext&, const RepositoryState&)> abortConflict;
    // Shows the local changes with the first conflicted file selected, whose panel resolves it.
    std::function<void(TabViews&)> showConflicts;
    // Asks whether to skip the commit the rebase stopped at, and skips it as a job of the tab;
    // nothingToCommit: asked because a continue found nothing staged for it.
    std::function<void(TabContext&, bool nothingToCommit)> skipRebaseCommit;
    // Pushes the current branch to its upstream without a dialog; false when it needs the push sheet.
    std::function<bool(TabContext&)> push;
    // Pulls into the checked-out branch from its upstream without a dialog, or opens the pull sheet when the
    // pull needs a choice.
    std::function<void(TabContext&)> pull;
    // Opens the push sheet with nothing preselected.
    std::function<void(TabContext&)> showPushSheet;
    // Opens the repository settings sheet (where the repository's identity is set).
    std::function<void(TabContext&)> showRepositorySettings;
};

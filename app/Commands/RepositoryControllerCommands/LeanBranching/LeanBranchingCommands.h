#pragma once

// The lean-branching commands of a repository tab: start a sync of the current branch, continue the
// pending one or drop it (each a job of the tab that reports a failure with the error sheet and then
// refreshes), and open the start and finish sheets (refreshing when they end). Each does nothing when the
// tab lacks what it needs. Main thread.

#include <functional>
#include <memory>

#include "Models/Reference.h"

class LeanBranchingFinishController;
class LeanBranchingStartController;
class TabContext;
class SheetHost;

struct LeanBranchingStartSync {
    static void execute(TabContext& controller);
};

struct LeanBranchingContinueSync {
    static void execute(TabContext& controller);
};

// Toolbar entry: continues a pending sync, else starts one.
void leanBranchingSync(TabContext& controller);

// Drops the pending sync in a job of the tab, with the file-system monitor paused: the stash it made is
// applied again when no rebase is left in progress, else the error says which stash holds the changes. The
// branch stays as the finished steps left it. A failure goes to the error sheet; then, on the main thread
// while the tab is there, then runs, or the repository is read again when then is empty. Without a pending
// sync only then runs, at once.
struct LeanBranchingAbortSync {
    static void execute(TabContext& controller, std::function<void(TabContext&)> then = {});
};

// Toolbar entry "Abort Sync", offered while a sync is pending: while the sync's rebase stands stopped, the
// question of the conflict abort on host, whose abort ends the sync too; else the sync is dropped at once.
void leanBranchingAbortSync(TabContext& controller, SheetHost* host);

struct LeanBranchingStart {
    // from: the main branch to start the new branch on. The sheet shown on host (the tab's window when
    // null), or null when none was shown.
    static std::shared_ptr<LeanBranchingStartController> execute(TabContext& controller, SheetHost* host,
                                                                 std::shared_ptr<const Branch> from);
};

struct LeanBranchingFinish {
    // mainBranch: the local main, whose commit is selected after the refresh. The sheet shown on host (the
    // tab's window when null), or null when none was shown.
    static std::shared_ptr<LeanBranchingFinishController>
    execute(TabContext& controller, SheetHost* host, std::shared_ptr<const Reference> mainBranch);
};

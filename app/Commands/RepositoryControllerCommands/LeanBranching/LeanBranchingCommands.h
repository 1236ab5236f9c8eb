#pragma once

// The lean-branching commands of a repository tab: start a sync of the current branch or continue the
// pending one (each a job of the tab that reports a failure with the error sheet and then refreshes), and
// open the start and finish sheets (refreshing when they end). Each does nothing when the tab lacks what
// it needs. Main thread.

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

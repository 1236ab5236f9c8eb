#pragma once

// Opens the create-branch sheet for a start point: the given commit or reference, or without one the
// active branch (or, with none checked out, the HEAD commit). Nothing while the repository is not fully
// open or the start point's commit is unknown. When the sheet ends, an error goes to the tab's error
// window, and the head and the references are read again (after a checkout also the status, the stashes and
// the worktrees), selecting the start point's commit.

#include <memory>

#include "Models/GitPoint.h"

class CreateBranchWindowController;
class TabContext;
class SheetHost;

class CreateBranch {
public:
    static CreateBranch& shared();

    // Returns the sheet when one was presented on host.
    std::shared_ptr<CreateBranchWindowController>
    execute(TabContext& repositoryController, SheetHost* host,
            std::shared_ptr<const GitPoint> gitPoint = nullptr) const;
};

#pragma once

// Fast-forwards a local branch to its upstream: the checked-out branch by a fast-forward-only merge, any
// other branch by moving its reference, which is done only when the move is a fast-forward and no other
// worktree has the branch checked out.

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

class FastForwardLocalBranchGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule, const LocalBranch& branch, JobMonitor& monitor);
};

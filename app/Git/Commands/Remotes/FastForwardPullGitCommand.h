#pragma once

// Moves a local branch forward to a remote branch without a merge commit: the checked-out branch by a
// fast-forward-only pull, any other branch by a fetch straight into it (the working tree is not touched).

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class FastForwardPullGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule, const Remote& remote,
                               const RemoteBranch& remoteBranch, const LocalBranch& localBranch,
                               JobMonitor& monitor);
};

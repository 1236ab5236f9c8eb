#pragma once

// Pulls from one remote, by merge or by rebase, with Git LFS progress, into the checked-out branch.

#include <memory>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class PullGitCommand {
public:
    // Without a branch git pulls the branch's upstream and prunes. A successful pull that neither was
    // already up to date nor names a pulled reference leaves the job's message to the caller.
    static GitResult<> execute(const std::shared_ptr<const GitModule>& gitModule, const Remote& remote,
                               const RemoteBranch* branch, bool rebase, bool tags, JobMonitor& monitor);
};

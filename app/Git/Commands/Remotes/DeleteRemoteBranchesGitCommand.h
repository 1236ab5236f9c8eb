#pragma once

// Deletes several branches on one remote with a single push.

#include <memory>
#include <vector>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class DeleteRemoteBranchesGitCommand {
public:
    // Only the branches' short names are read; every deletion goes to remote.
    static GitResult<> execute(const GitModule& gitModule,
                               const std::vector<std::shared_ptr<const RemoteBranch>>& branches,
                               const Remote& remote, JobMonitor& monitor);
};

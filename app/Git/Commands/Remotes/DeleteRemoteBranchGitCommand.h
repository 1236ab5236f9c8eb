#pragma once

// Deletes one branch on its remote. When the remote no longer has the branch, the stale remote-tracking
// branch is removed from the local repository instead.

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

class DeleteRemoteBranchGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule, const RemoteBranch& branch, JobMonitor& monitor);
};

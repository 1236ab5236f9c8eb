#pragma once

// Checks out a commit by its id, which leaves HEAD detached ("git checkout --progress [--force] <id>
// --"), with Git LFS download progress, run again while another process holds the index lock.

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

class CheckoutRevisionGitCommand {
public:
    // Blocks until git has finished, including the pauses between attempts.
    static GitResult<> execute(const GitModule& gitModule, const Sha& sha, bool force, JobMonitor& monitor);
};

#pragma once

// Prunes the repository's local Git LFS files ("git lfs prune --verbose") as the body of a background job:
// the job's monitor receives the progress text, the command line, every line git writes (standard output
// and standard error, each ended by a line feed) and, on failure, "LFS prune failed". Blocks the calling
// thread until git has ended; the monitor's cancel action interrupts git.

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class LfsPruneGitCommand {
public:
    // git's failure (no LFS extension, a missing working directory, an interrupted run) as its mapped error.
    static GitResult<> execute(const GitModule& gitModule, JobMonitor& monitor);
};

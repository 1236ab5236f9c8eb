#pragma once

// Installs Git LFS into the repository's own configuration ("git lfs install --local"): its filters and
// hooks for this repository only. Synchronous; run it off the main thread.

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class JobMonitor;

class LfsInstallGitCommand {
public:
    // git's failure (no LFS extension, not a repository, a locked configuration) as its mapped error. With a
    // monitor the run's command line and output are written into its job's output.
    static GitResult<> execute(const GitModule& gitModule, JobMonitor* monitor = nullptr);
};

#pragma once

// Installs Git LFS into the repository's own configuration ("git lfs install --local"): its filters and
// hooks for this repository only. Synchronous; run it off the main thread.

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class LfsInstallGitCommand {
public:
    // git's failure (no LFS extension, not a repository, a locked configuration) as its mapped error.
    static GitResult<> execute(const GitModule& gitModule);
};

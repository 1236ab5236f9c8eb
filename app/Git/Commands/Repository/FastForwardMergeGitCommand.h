#pragma once

// Fast-forwards the checked-out branch to a reference (a merge that never makes a merge commit) and tells
// the job whether anything moved.

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

class FastForwardMergeGitCommand {
public:
    // The job ends with "Up to date" or "Fast-forwarded" when git says so; other successes leave it.
    static GitResult<> execute(const GitModule& gitModule, const Reference& reference, JobMonitor& monitor);
};

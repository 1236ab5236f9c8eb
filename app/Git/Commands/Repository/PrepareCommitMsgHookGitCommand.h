#pragma once

// Runs the repository's "prepare-commit-msg" hook (in the "hooks" folder of the common git directory) by
// itself, with no arguments, in the working tree, and takes what it prints as a commit message: its
// output lines stream into the job's monitor. Runs on the caller's thread (a job's).

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct PrepareCommitMsgHookGitCommand {
    // The hook's whole output on success; a non-zero exit gives gitCallbackUnknownError with that output.
    static GitResult<QString> execute(const GitModule& gitModule, JobMonitor& monitor);
};

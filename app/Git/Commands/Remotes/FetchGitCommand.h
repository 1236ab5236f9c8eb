#pragma once

// One fetch for an opened repository: progress into the job, a one-line summary of the references that
// changed, and git's failures as errors that the error window can act on (an unknown host, a rejected
// login, a local tag that the remote would overwrite).

#include <memory>

#include "Git/Commands/Remotes/FetchTarget.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class FetchGitCommand {
public:
    // noPrompt reaches the credential prompt program as "NO_PROMPT" (the automatic fetch never asks the
    // user). Blocks until git has ended; a job canceled meanwhile gives canceled.
    static GitResult<> execute(const std::shared_ptr<const GitModule>& gitModule, const FetchTarget& target,
                               bool tags, bool noPrompt, bool force, JobMonitor& monitor);
};

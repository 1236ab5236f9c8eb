#pragma once

// Fetches one remote by name: "fetch --prune [--tags] [--force] <remote> --progress", answering the
// remote's credential prompts, its output streamed into the job. A local tag that the remote moved fails
// as tagMismatch, any other refusal as gitUnknownError with git's standard error; a job canceled
// meanwhile gives canceled. The job ends "Fetched <remote>" or "Fetch failed".

#include <memory>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Remote.h"

struct FetchRemoteGitCommand {
    static GitResult<> execute(const std::shared_ptr<const GitModule>& gitModule, const Remote& remote,
                               bool tags, bool force, JobMonitor& monitor);
};

#pragma once

// Reads the history reachable from HEAD into the repository overview's data with one streamed
// "git log --name-status" run on the calling (job) thread. Progress goes to the monitor every 100 commits;
// a canceled monitor gives canceled whatever git did, and a failing git gives its own error text.

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Overview/RepositoryOverviewData.h"

namespace ReadRepositoryOverviewGitCommand {

GitResult<RepositoryOverviewData> execute(const GitModule& gitModule, JobMonitor& monitor);

} // namespace ReadRepositoryOverviewGitCommand

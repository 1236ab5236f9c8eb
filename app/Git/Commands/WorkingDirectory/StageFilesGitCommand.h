#pragma once

// Stages a list of changed files with one "git update-index" run that reads the paths from standard input
// (new files added, missing ones removed, ignored ones staged like any other, as "git add --force" of each
// path does), with live progress in the job's monitor, run again while another process holds the index
// lock.

#include <memory>
#include <vector>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class StageFilesGitCommand {
public:
    // An empty list succeeds without running git. Blocks until git has finished.
    static GitResult<> execute(const GitModule& gitModule,
                               const std::vector<std::shared_ptr<const ChangedFile>>& files,
                               JobMonitor& monitor);
};

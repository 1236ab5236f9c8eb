#pragma once

// Takes staged changes back out of the index and leaves the working tree alone: added files lose their
// index entry, every other file gets its entry from HEAD back. Both runs read their paths from standard
// input and are run again while another process holds the index lock.

#include <memory>
#include <vector>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class UnstageFilesGitCommand {
public:
    // An empty list succeeds without running git. Blocks until git has finished.
    static GitResult<> execute(const GitModule& gitModule,
                               const std::vector<std::shared_ptr<const ChangedFile>>& files,
                               JobMonitor& monitor);
};

#pragma once

// Throws away the working-tree changes of the selected files: files without an earlier version
// (untracked, ignored, or added, copied or renamed in the index) are deleted from disk; every other file
// is written again from its index version by "git checkout-index", run again while another process holds
// the index lock.

#include <memory>
#include <vector>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class DiscardFilesGitCommand {
public:
    // An empty list succeeds without touching anything. Blocks until git has finished.
    static GitResult<> execute(const GitModule& gitModule,
                               const std::vector<std::shared_ptr<const ChangedFile>>& files,
                               JobMonitor& monitor);
};

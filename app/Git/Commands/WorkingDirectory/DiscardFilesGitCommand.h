#pragma once

// Throws away the working-tree changes of the selected files: files that the index does not hold
// (untracked or ignored) are deleted from disk; every other file with a working-tree change is written
// again from its index version by "git checkout-index", run again while another process holds the index
// lock. A file that is added in the index is never deleted: its unstaged changes go back to the staged
// content, and an entry with no working-tree change (only staged) is left alone.

#include <cstdint>
#include <memory>
#include <vector>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class DiscardFilesGitCommand {
public:
    // An empty list succeeds without touching anything. Blocks until git has finished.
    enum class Discard : uint8_t { deleteFromDisk, restoreFromIndex, nothing };
    static Discard discardAction(const ChangedFile& file);

    static GitResult<> execute(const GitModule& gitModule,
                               const std::vector<std::shared_ptr<const ChangedFile>>& files,
                               JobMonitor& monitor);
};

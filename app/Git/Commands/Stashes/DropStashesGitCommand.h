#pragma once

// Drops stash entries, the one with the highest index first. Each entry is looked up by its commit id just
// before it is dropped, so that an entry made or dropped meanwhile never shifts the drop onto another one.

#include <memory>
#include <vector>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"

namespace DropStashesGitCommand {

// The stashes in the order they are dropped: by reflog name, digit runs as numbers, descending.
std::vector<std::shared_ptr<const StashRevision>>
dropOrder(std::vector<std::shared_ptr<const StashRevision>> stashes);

// Stops at the first failure (an entry that is gone included); the entries before it are dropped.
GitResult<> execute(const GitModule& gitModule,
                    const std::vector<std::shared_ptr<const StashRevision>>& stashes,
                    JobMonitor* monitor = nullptr);

} // namespace DropStashesGitCommand

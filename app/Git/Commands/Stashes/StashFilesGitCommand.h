#pragma once

// A stash entry of only the files that the user selected in the partial-stash sheet. New files go into the
// entry's tree of untracked files, and the removed side of deletions and renames is reset in the index
// first, so that the stash holds exactly the selected changes.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/StepsResult.h"

namespace StashFilesGitCommand {

// An empty list is refused (nothing is stashed). Every git run echoes its command line to the monitor. A
// failing reset ends the command (repositoryIsLocked when another git holds the index); a stash that fails
// after the reset leaves the index as the reset made it, and is told as a failure after a change.
StepsResult execute(const GitModule& gitModule, const std::optional<QString>& message,
                    const std::vector<std::shared_ptr<const ChangedFile>>& files,
                    JobMonitor* monitor = nullptr);

} // namespace StashFilesGitCommand

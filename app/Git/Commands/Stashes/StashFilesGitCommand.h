#pragma once

// A stash entry of only the files that the user selected in the partial-stash sheet. New files are added
// to the index first, and the removed side of deletions and renames is reset in the index, so that the
// stash holds exactly the selected changes.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace StashFilesGitCommand {

// An empty list is refused (nothing is stashed). Every git run echoes its command line to the monitor. A
// failing add or reset ends the command (repositoryIsLocked when another git holds the index); files the add
// staged stay staged.
GitResult<> execute(const GitModule& gitModule, const std::optional<QString>& message,
                    const std::vector<std::shared_ptr<const ChangedFile>>& files,
                    JobMonitor* monitor = nullptr);

} // namespace StashFilesGitCommand

#pragma once

// Puts all local changes aside in a stash entry before another operation touches the working tree (the
// check-out, branch, remote, git-flow and lean-branching sheets, when the user chose to stash first).

#include <optional>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace StashChangesGitCommand {

// True when git made a stash entry, false when there was nothing to stash. With addNewFiles set, new and
// ignored files (not those in conflict) are staged first, so that the entry holds them.
GitResult<bool> execute(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
                        JobMonitor* monitor = nullptr);

} // namespace StashChangesGitCommand

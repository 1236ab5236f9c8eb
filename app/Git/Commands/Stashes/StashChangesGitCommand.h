#pragma once

// Puts all local changes aside in a stash entry before another operation touches the working tree (the
// check-out, branch, remote, git-flow and lean-branching sheets, when the user chose to stash first).

#include <optional>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace StashChangesGitCommand {

// True when git made a stash entry, false when there was nothing to stash. With addNewFiles set, the entry
// holds the untracked files too ("--include-untracked"), and applying it brings them back untracked.
GitResult<bool> execute(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
                        JobMonitor* monitor = nullptr);

} // namespace StashChangesGitCommand

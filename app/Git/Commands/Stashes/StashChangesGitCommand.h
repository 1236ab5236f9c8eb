#pragma once

// Puts all local changes aside in a stash entry: the create-stash sheet and the quick stash, and the
// check-out, branch, remote, git-flow and lean-branching sheets when the user chose to stash first. New
// files can be staged first, so that the entry holds them and applying it brings them back as added files.

#include <optional>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/StepsResult.h"

namespace StashChangesGitCommand {

// What a stash did: true when git made an entry, false when there was nothing to stash; and whether new
// files had been staged before it, which stay staged when the stash then fails.
struct Outcome {
    GitResult<bool> stashed;
    bool stagedNewFiles = false;

    // As a job's steps (nothing to stash is no failure): new files staged before a failed stash are a
    // change before the failure.
    StepsResult steps() const {
        return stashed ? StepsResult() : StepsResult(gitFailure(stashed.error()), stagedNewFiles);
    }
};

// With addNewFiles set, the untracked files are staged first (stageNewFiles).
Outcome stash(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
              JobMonitor* monitor = nullptr);
// The same, for a caller that needs only whether an entry was made.
GitResult<bool> execute(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
                        JobMonitor* monitor = nullptr);

// Stages the untracked files, saying "Staging N files…" on the monitor; the number staged. None are staged
// while the index holds a conflict, which no stash can be made of.
GitResult<qsizetype> stageNewFiles(const GitModule& gitModule, JobMonitor* monitor);

} // namespace StashChangesGitCommand

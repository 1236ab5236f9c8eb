#pragma once

// The git steps of the create-worktree and add-submodule sheets, run on a job's thread. Paths and names from
// the user go to git after "--".

#include <functional>
#include <memory>

#include <QString>

#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"
#include "Models/StepsResult.h"

namespace WorktreeOperations {

// Shows a step's text; may be empty.
using StatusCallback = std::function<void(const QString&)>;

struct CreateWorktreeRequest {
    // Absolute.
    QString path;
    // As typed.
    QString branchName;
    Sha startPoint;
    // Copied to the new worktree without the draft message.
    bool copySettings = true;
    SubmodulesToUpdate submodules;
};

// "worktree add -b <name> -- <path> <start>", then the new worktree's repository with copied settings and
// updated submodules. The monitor says "Create worktree failed" when git fails. A failure to open the new
// worktree or to update its submodules comes after the worktree and its branch were made.
StepsResult createWorktree(JobMonitor& monitor, const GitModule& gitModule,
                           const CreateWorktreeRequest& request, const StatusCallback& status);

// "submodule add --force --progress -- <url> <folder>", then, with update, every submodule's update; a
// failed update comes after the submodule was added.
StepsResult addSubmodule(JobMonitor& monitor, const GitModule& gitModule, const QString& url,
                         const QString& folder, bool update, const StatusCallback& status);

} // namespace WorktreeOperations

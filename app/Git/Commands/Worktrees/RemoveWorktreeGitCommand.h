#pragma once

// Removes a linked worktree: git's record of it and its folder. The folder leaves through one rename into
// a private folder beside it, git then drops its record of the now missing worktree, and the moved files
// are deleted on a background thread, so the job does not wait for the files (quitting does). A failed
// git run puts the folder back.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct RemoveWorktreeGitCommand {
    // worktreePath is absolute. The folder is moved aside only when git's worktree list names it as a
    // linked worktree of this repository; otherwise git alone decides what happens to it.
    static GitResult<> execute(const GitModule& gitModule, const QString& worktreePath,
                               JobMonitor* monitor = nullptr);
    // Returns once the files of every removed worktree are deleted. Quitting calls it, so that no
    // half-deleted hidden folder stays beside a worktree the user deleted.
    static void waitForDeletions();
};

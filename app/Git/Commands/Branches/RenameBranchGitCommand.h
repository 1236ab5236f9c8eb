#pragma once

// Renames a local branch with "git branch -m <old> <new>"; its reflog and configuration go with it.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct RenameBranchGitCommand {
    // Runs on the job's thread; canceling the job ends git.
    static GitResult<> execute(const GitModule& gitModule, const QString& oldName, const QString& newName,
                               JobMonitor& monitor);
};

#pragma once

// Adds a submodule: "submodule add --force --progress -- <url> <folder>", the folder relative to the
// working tree. Blocks until git has finished; canceling the job ends git.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct AddSubmoduleGitCommand {
    static GitResult<> execute(const GitModule& gitModule, const QString& url, const QString& folder,
                               JobMonitor& monitor);
};

#pragma once

// Stages every change of the working tree ("git add -A"), once: a locked index fails at once.

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class StageAllGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule);
};

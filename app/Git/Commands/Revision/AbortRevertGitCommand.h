#pragma once

// Abandons a revert in progress, as "git revert --abort" does.

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct AbortRevertGitCommand {
    static GitResult<> execute(const GitModule& gitModule);
};

#pragma once

// Finishes a mailbox patch series that stopped ("git am --continue"), skipping the current patch when git
// says it has nothing left to commit.

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class ContinueAmGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule);
};

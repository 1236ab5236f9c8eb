#pragma once

// Continues a sequence of picks that stopped ("git cherry-pick --continue"), committing the resolved pick
// with the message git prepared, without an editor.

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct ContinueCherryPickGitCommand {
    static GitResult<> execute(const GitModule& gitModule);
};

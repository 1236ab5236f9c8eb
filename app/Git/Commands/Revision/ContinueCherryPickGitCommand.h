#pragma once

// Continues a sequence of picks that stopped ("git cherry-pick --continue"), committing the resolved pick
// with the message git prepared, without an editor.

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct ContinueCherryPickGitCommand {
    static GitResult<> execute(const GitModule& gitModule);
    // git's sequencer waits for its continuation: its list exists and the pick it stopped at is no longer
    // pending ("CHERRY_PICK_HEAD" is gone, as after the resolved pick was committed).
    static bool sequenceWaits(const GitModule& gitModule);
};

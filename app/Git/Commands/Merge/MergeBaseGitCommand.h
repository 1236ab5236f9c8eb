#pragma once

// The best common ancestor of two commits, by git's merge-base command: the rebase dialog and the commit
// list ask for it.

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

namespace MergeBaseGitCommand {

// git's failure when the commits share no ancestor; parseError when git prints anything but one id.
GitResult<Sha> execute(const GitModule& gitModule, const Sha& first, const Sha& second);

} // namespace MergeBaseGitCommand

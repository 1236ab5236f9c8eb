#pragma once

// The git steps of the repository menu's jobs that move HEAD or a branch and then bring the submodules along:
// a fast-forward of a local branch to its upstream and one bisect step, each followed by the submodule
// update that the user asked for after checkouts. They run on a job's thread with the job's monitor.

#include "Git/Commands/Bisect/BisectGitCommand.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

class JobMonitor;

namespace RepositoryMenuOperations {

// Fast-forwards branch to its upstream, then updates submodules (also after a failed fast-forward); the
// fast-forward's failure, else the update's.
GitResult<> fastForward(const GitModule& gitModule, const LocalBranch& branch,
                        const SubmodulesToUpdate& submodules, JobMonitor& monitor);

// Runs one bisect step, then, when it went through, updates submodules; the step's failure, else the
// update's.
GitResult<> bisect(const GitModule& gitModule, BisectGitCommand::BisectCommand command,
                   const SubmodulesToUpdate& submodules, JobMonitor& monitor);

} // namespace RepositoryMenuOperations

#pragma once

// The git steps of the stash sheets and of the quick stash, run on a job's thread. The operations on a
// chosen stash (apply, pop, drop) find it by its commit id first, so that a stash made or dropped since the
// list was read cannot shift them onto another entry.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"
#include "Models/StepsResult.h"

namespace StashOperations {

using Files = std::vector<std::shared_ptr<const ChangedFile>>;
using Stashes = std::vector<std::shared_ptr<const StashRevision>>;

// Applies the stash, or pops it when pop is set.
GitResult<> applyStash(const GitModule& gitModule, const StashRevision& stash, bool pop, JobMonitor& monitor);
GitResult<> dropStashes(const GitModule& gitModule, const Stashes& stashes, JobMonitor& monitor);

} // namespace StashOperations

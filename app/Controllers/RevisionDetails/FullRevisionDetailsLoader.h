#pragma once

// Builds the FullRevisionDetails of a diff target on a job thread: the commit records through the library,
// the changed files through the changed-files readers. One commit's files come sorted in the changed-file
// order; a range's and the working directory's keep the reader's order. Blocking; keeps no state.

#include <memory>
#include <vector>

#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobMonitor.h"
#include "Models/FullRevisionDetails.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RevisionDiffTarget.h"
#include "Models/Submodule.h"

namespace FullRevisionDetailsLoader {

// A commit the repository lacks fails generic "Commit not found: " with its id (a range: both ids joined by
// " or "); several commits or any other kind fail bug "Unknown revision diff target". A cancel of monitor
// makes a one-commit load end canceled.
GitResult<std::shared_ptr<const FullRevisionDetails>>
load(const GitModule& gitModule, const RevisionDiffTarget& target, const std::vector<Submodule>& submodules,
     const CommitStore& commitStore, const JobMonitor& monitor);

} // namespace FullRevisionDetailsLoader

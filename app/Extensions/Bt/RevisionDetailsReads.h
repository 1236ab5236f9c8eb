#pragma once

// Reads the full records of commits (RevisionDetails) through the library in one call. Synchronous, keeps
// no state, safe on any thread; the commit details read it in their load job.

#include <memory>
#include <vector>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RevisionDetails.h"
#include "bt.h"

// One entry per handle, in the order of handles: none where the library found no commit. A library
// failure comes back as its ResultError; a commit without an author line has an empty author (name and
// e-mail), with the library's time; an author or committer line that does not parse fails the whole read
// with parseError "Cannot parse commit signatures for " and the commit's id.
GitResult<std::vector<std::shared_ptr<const RevisionDetails>>>
loadRevisionDetails(const GitModule& gitModule, const std::vector<OidHandle>& handles,
                    const CommitStore& commitStore);

#pragma once

// Two yes-or-no questions about a pair of references, answered from the library's ahead and behind counts.
// (A fetched batch of the library's commit walk becomes a page of the commit list in the library's door,
// revisionStoragePage.)

#include <cstdint>
#include <memory>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/RevisionStorage.h"

namespace GetRevisionStorageGitCommand {

// The branch has commits that its upstream lacks and lacks none of the upstream's: the upstream can be
// fast-forwarded to it. No when the counts cannot be had (logged).
bool isInfrontUpstream(const LocalBranch& branch, const GitModule& gitModule, const Reference& upstream,
                       const CommitStore& commitStore);

// reference has commits that other lacks. No when the counts cannot be had (logged).
bool isAhead(const Reference& reference, const GitModule& gitModule, const Reference& other,
             const CommitStore& commitStore);

} // namespace GetRevisionStorageGitCommand

#pragma once

// Turning the library's commit walk into the model: one fetched batch becomes a page of the commit list,
// and two yes-or-no questions about a pair of references are answered from the library's ahead and behind
// counts.

#include <cstdint>
#include <memory>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/RevisionStorage.h"

namespace GetRevisionStorageGitCommand {

// A page of the batch's commits in walk order; timestamp is that of the iterator the batch was fetched
// from. The batch stays its fetcher's to release. Never fails; a batch whose start positions do not ascend
// within its data (which the library never hands out) ends the page at the first bad record.
GitResult<std::shared_ptr<const RevisionStorage>> makeStorage(const BtCommitBatch& batch, int64_t timestamp);

// The branch has commits that its upstream lacks and lacks none of the upstream's: the upstream can be
// fast-forwarded to it. No when the counts cannot be had (logged).
bool isInfrontUpstream(const LocalBranch& branch, const GitModule& gitModule, const Reference& upstream,
                       const CommitStore& commitStore);

// reference has commits that other lacks. No when the counts cannot be had (logged).
bool isAhead(const Reference& reference, const GitModule& gitModule, const Reference& other,
             const CommitStore& commitStore);

} // namespace GetRevisionStorageGitCommand

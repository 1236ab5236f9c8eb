#pragma once

// A batch of the library's commit walk (a fetch of the commit iterator, or a bounded walk) as a page of the
// commit list.

#include <cstdint>
#include <memory>

#include "Models/GitResult.h"
#include "Models/RevisionStorage.h"
#include "bt.h"

// A page of the batch's commits in walk order; timestamp is that of the iterator the batch was fetched
// from (or the time of a bounded walk). The batch stays its fetcher's to release. Never fails; a batch whose
// start positions do not ascend within its data (which the library never hands out) ends the page at the
// first bad record, which is logged.
GitResult<std::shared_ptr<const RevisionStorage>> revisionStoragePage(const BtCommitBatch& batch,
                                                                      int64_t timestamp);

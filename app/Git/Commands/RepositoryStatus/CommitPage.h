#pragma once

// The first page of a tab's commit list: the library's commit iterator over the repository's references,
// fetched far enough for the configured maximum and for every commit the caller must see, and the fetched
// commits as a RevisionStorage. The iterator's state after the fetch lets the commit list continue later.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Extensions/Bt/CommitIterator.h"
#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RepositoryReferences.h"
#include "Models/RevisionStorage.h"

class UserDefaults;

struct CommitPage {
    // Continues after the last commit of revisionStorage.
    std::shared_ptr<const CommitIterator> commitIterator;
    std::shared_ptr<const RevisionStorage> revisionStorage;
};

namespace CommitPageLoading {

// Commits per batch of the library's fetch.
inline constexpr uint64_t batchSize = 10000;
// What "maxCommitCount" gives when it was never set nor registered.
inline constexpr int64_t defaultMaxCommitCount = 100000;

// Batches of batchSize that cover maxCommitCount commits; at least 1.
int64_t batchCount(int64_t maxCommitCount);
// The user default "maxCommitCount".
int64_t maxCommitCount(const UserDefaults& defaults);
// requiredHandles in their order, then HEAD's commit when the references have one.
std::vector<OidHandle> targetHandles(const std::vector<OidHandle>& requiredHandles,
                                     const RepositoryReferences& references);

// Fetches the commits after iterator: at least minBatches batches (unless history ends first) and every
// commit of targets that the walk reaches. The page holds only the fetched commits, with the iterator's
// timestamp. While the fetch runs, canceling the monitor stops it inside the library (canceled); the
// monitor holds no cancel action afterwards. Timed as "bt GetRevisionStorageGitCommand " followed by
// minBatches.
GitResult<CommitPage> fetch(const CommitIterator& iterator, uint64_t minBatches,
                            const std::vector<OidHandle>& targets, const CommitStore& commitStore,
                            JobMonitor& monitor);

// Creates the iterator and fetches the page (fetch). While the fetch runs, canceling the monitor stops it
// inside the library (canceled); the monitor holds no cancel action afterwards. Timed as "bt
// GetRevisionStorageGitCommand " followed by the batch count.
GitResult<CommitPage> load(const GitModule& gitModule, const RepositoryReferences& references, bool topoOrder,
                           bool showReflog, const std::vector<OidHandle>& requiredHandles,
                           const CommitStore& commitStore, JobMonitor& monitor, int64_t maxCommitCount);

// As load, but when more than one batch is wanted the first batch (and every commit of the targets the
// walk reaches) is fetched alone and handed to firstPage before the rest is fetched. The result is the
// same page as load's; a long walk (a large history without a commit-graph) shows its first rows while
// the rest is still being walked. firstPage runs on the calling thread and is not called when the first
// fetch already holds the whole page.
GitResult<CommitPage> loadStreaming(const GitModule& gitModule, const RepositoryReferences& references,
                                    bool topoOrder, bool showReflog,
                                    const std::vector<OidHandle>& requiredHandles,
                                    const CommitStore& commitStore, JobMonitor& monitor,
                                    int64_t maxCommitCount,
                                    const std::function<void(const CommitPage& firstPage)>& firstPage);

// Runs on the loading thread before each library fetch of loadStreaming, with the number of commits
// fetched so far; none by default. Lets a test hold a load at a known point without timing.
void setBeforeStreamingFetch(std::function<void(uint64_t fetchedCommits)> hook);

} // namespace CommitPageLoading

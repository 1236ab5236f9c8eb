/*
 * Walks a repository's commits in batches through the library. The first record is made from the
 * tips; both kinds of fetch then share one helper that leaves the current record as it is and
 * fills a batch and a following record. One kind turns the batch into a page that can be kept, the
 * other hands the commits out in place and stores none of them. To move on, a caller continues
 * from the returned next iterator, since fetching again from the same one starts at the same
 * place.
 */
#include "Extensions/Bt/CommitIterator.h"

#include <vector>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/MonitorCancellationToken.h"

GitResult<std::shared_ptr<CommitIterator>>
CommitIterator::create(const GitModule& gitModule, std::span<const Sha> tips, bool includeReflogs,
                       bool dateOrder, const CommitStore& commitStore, JobMonitor& monitor) {
    const GitResult<const BtRepoPath*> repoPath = libraryRepoPath(gitModule);
    if (!repoPath)
        return gitFailure(repoPath.error());
    std::vector<BtOid> oids;
    oids.reserve(tips.size());
    for (const Sha& tip : tips)
        oids.push_back(toBtOid(tip));
    // A named local, so that the token handed over below lasts until the library call has
    // returned.
    const MonitorCancellationToken cancel(monitor);
    GitResult<OwnedBtCommitIterator> record = fillBt<OwnedBtCommitIterator>(
        bt_commit_iterator_new, *repoPath, oids.data(), oids.size(),
        static_cast<uint8_t>(includeReflogs ? 1 : 0), static_cast<uint8_t>(dateOrder ? 1 : 0),
        commitStore.handle(), cancel.token());
    if (!record)
        return gitFailure(record.error());
    return std::make_shared<CommitIterator>(std::move(*record));
}

namespace {

// One fetch after iterator into batch and next, as bt_commit_iterator_fetch fills them.
GitResult<> fetchInto(const CommitIterator& iterator, uint64_t pageSize, uint64_t minPages,
                      std::span<const OidHandle> wanted, const CommitStore& commitStore, JobMonitor& monitor,
                      OwnedBtCommitBatch& batch, OwnedBtCommitIterator& next) {
    const MonitorCancellationToken cancel(monitor);
    return callBt(bt_commit_iterator_fetch, iterator.handle(), pageSize, minPages, wanted.data(),
                  wanted.size(), commitStore.handle(), cancel.token(), batch.fill(), next.fill());
}

} // namespace

GitResult<CommitIterator::Page> CommitIterator::fetch(uint64_t pageSize, uint64_t minPages,
                                                      std::span<const OidHandle> wanted,
                                                      const CommitStore& commitStore,
                                                      JobMonitor& monitor) const {
    OwnedBtCommitBatch batch;
    OwnedBtCommitIterator next;
    if (GitResult<> fetched = fetchInto(*this, pageSize, minPages, wanted, commitStore, monitor, batch, next);
        !fetched)
        return gitFailure(std::move(fetched.error()));
    // The page copies the handles out of the batch, so it may outlive it. It takes this iterator's
    // timestamp, which keeps one timestamp along the whole chain.
    GitResult<std::shared_ptr<const RevisionStorage>> storage = revisionStoragePage(*batch, timestamp());
    auto nextIterator = std::make_shared<const CommitIterator>(std::move(next));
    if (!storage)
        return gitFailure(storage.error());
    return Page{std::move(nextIterator), std::move(*storage)};
}

GitResult<CommitIterator::Walked>
CommitIterator::fetchEach(uint64_t pageSize, const CommitStore& commitStore, JobMonitor& monitor,
                          const std::function<bool(OidHandle, std::span<const OidHandle>)>& take) const {
    OwnedBtCommitBatch batch;
    OwnedBtCommitIterator next;
    // One page and no wanted commits, so pageSize alone bounds the batch.
    if (GitResult<> fetched = fetchInto(*this, pageSize, 1, {}, commitStore, monitor, batch, next); !fetched)
        return gitFailure(std::move(fetched.error()));
    const BtCommitBatch& commits = *batch;
    bool more = true;
    for (uint64_t index = 0; index < commits.starts_len && more; ++index) {
        const uint64_t start = commits.starts[index];
        const uint64_t end = index + 1 < commits.starts_len ? commits.starts[index + 1] : commits.entries_len;
        if (start >= end || end > commits.entries_len)
            break;
        // The span points into the batch, which is gone when this function returns; take must copy
        // any parents it wants to keep.
        more = take(commits.entries[start],
                    std::span<const OidHandle>(commits.entries + start + 1, commits.entries + end));
    }
    // Both values describe the whole batch, even when take stopped early. If take returns false at
    // the third of 100 fetched commits, fetched is still 100 and next continues after the
    // hundredth.
    return Walked{std::make_shared<const CommitIterator>(std::move(next)), commits.starts_len};
}

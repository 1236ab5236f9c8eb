#pragma once

// The application's owner of a library commit iterator. A fetch never changes the iterator it is given:
// it fills a new record, which becomes a new CommitIterator, so the iterators of a commit list form a
// chain whose members are released independently, each exactly once, when the last holder of its
// std::shared_ptr lets go. The record never changes after creation; any thread may read it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "Extensions/Bt/BtRecord.h"
#include "Extensions/Bt/CommitBatchPage.h"
#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RevisionStorage.h"
#include "Models/Sha.h"
#include "bt.h"

class CommitIterator {
public:
    // Takes over a record that bt_commit_iterator_new filled, or the next record of a fetch.
    explicit CommitIterator(BtCommitIterator handle)
        : record_(handle) {}
    explicit CommitIterator(OwnedBtCommitIterator record)
        : record_(std::move(record)) {}
    CommitIterator(const CommitIterator&) = delete;
    CommitIterator& operator=(const CommitIterator&) = delete;

    // A walk from tips (with every commit the reflogs record when includeReflogs). dateOrder takes the
    // newest ready commit first, else one line is followed as far as it goes; either way a commit comes
    // after all of its children that the walk reaches, and once. Pass the same store to every fetch. A
    // cancel of monitor ends the creation (which reads the whole history first when the repository has
    // no commit-graph) as canceled.
    static GitResult<std::shared_ptr<CommitIterator>> create(const GitModule& gitModule,
                                                             std::span<const Sha> tips, bool includeReflogs,
                                                             bool dateOrder, const CommitStore& commitStore,
                                                             JobMonitor& monitor);

    // What a fetch gives: the iterator that continues after it, and the fetched commits as a page of the
    // commit list with this chain's timestamp.
    struct Page {
        std::shared_ptr<const CommitIterator> next;
        std::shared_ptr<const RevisionStorage> storage;
    };
    // The commits after this iterator's: unless history ends first, at least pageSize * minPages of them,
    // a whole number of pages, and every commit of wanted that the walk reaches (then up to the first
    // page boundary more than half a page beyond the last of them). A pageSize of 0 fetches to the end of
    // history. A cancel of monitor ends the fetch as canceled.
    GitResult<Page> fetch(uint64_t pageSize, uint64_t minPages, std::span<const OidHandle> wanted,
                          const CommitStore& commitStore, JobMonitor& monitor) const;

    // What fetchEach gives: the iterator that continues after the fetched commits, and how many it fetched.
    struct Walked {
        std::shared_ptr<const CommitIterator> next;
        uint64_t fetched = 0;
    };
    // One page of pageSize commits after this iterator's, each handed to take in walk order with its
    // parents' handles until take returns false.
    GitResult<Walked> fetchEach(uint64_t pageSize, const CommitStore& commitStore, JobMonitor& monitor,
                                const std::function<bool(OidHandle, std::span<const OidHandle>)>& take) const;

    // The record to pass to bt_commit_iterator_fetch.
    const BtCommitIterator* handle() const { return record_.get(); }
    // Milliseconds since 1970 when the chain's first iterator was made.
    int64_t timestamp() const { return record_->timestamp; }
    // Commits returned along the chain so far.
    uint64_t iteratedCount() const { return record_->iterated_count; }
    bool hasMore() const { return record_->has_more != 0; }

private:
    OwnedBtCommitIterator record_;
};

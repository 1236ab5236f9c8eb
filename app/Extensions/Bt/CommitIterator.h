#pragma once

// The application's owner of a library commit iterator. A fetch never changes the iterator it is given:
// it fills a new record, which becomes a new CommitIterator, so the iterators of a commit list form a
// chain whose members are released independently, each exactly once, when the last holder of its
// std::shared_ptr lets go. The record never changes after creation; any thread may read it.

#include <cstdint>
#include <utility>

#include "Extensions/Bt/BtRecord.h"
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

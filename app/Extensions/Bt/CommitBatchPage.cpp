/*
 * Splits a batch's flat handle array into parallel lists: the commits, all parents in one run, and
 * the position in that run where each commit's parents begin.
 */
#include "Extensions/Bt/CommitBatchPage.h"

#include <limits>
#include <vector>

#include "Platform/Log.h"

GitResult<std::shared_ptr<const RevisionStorage>> revisionStoragePage(const BtCommitBatch& batch,
                                                                      int64_t timestamp) {
    const uint64_t dataLength = batch.entries_len;
    const uint64_t commits = batch.starts_len;
    std::vector<OidHandle> handles;
    std::vector<uint32_t> parentsIndexes;
    std::vector<OidHandle> parentHandles;
    handles.reserve(commits);
    parentsIndexes.reserve(commits);
    parentHandles.reserve(dataLength > commits ? dataLength - commits : 0);
    for (uint64_t i = 0; i < commits; ++i) {
        // A record is a commit followed by its parents. Entries A B C B C C with starts 0, 3, 5
        // give handles A B C, parents B C C and indexes 0, 2, 3.
        const uint64_t start = batch.starts[i];
        const uint64_t end = i + 1 < commits ? batch.starts[i + 1] : dataLength;
        // Commits gathered before a bad record are kept. The size test keeps the parent index
        // within the 32-bit cast below.
        if (end <= start || end > dataLength || parentHandles.size() > std::numeric_limits<uint32_t>::max()) {
            TARN_LOG_ERROR("Invalid commit batch record {} of {}", i, commits);
            break;
        }
        handles.push_back(batch.entries[start]);
        parentsIndexes.push_back(static_cast<uint32_t>(parentHandles.size()));
        parentHandles.insert(parentHandles.end(), batch.entries + start + 1, batch.entries + end);
    }
    return std::make_shared<const RevisionStorage>(std::move(handles), std::move(parentHandles),
                                                   std::move(parentsIndexes), batch.has_more != 0, timestamp);
}

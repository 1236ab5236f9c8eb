#include "Git/Commands/GetRevisionStorageGitCommand.h"

#include <limits>
#include <vector>

#include "Extensions/Bt/LibraryReads.h"
#include "Platform/Log.h"

GitResult<std::shared_ptr<const RevisionStorage>>
GetRevisionStorageGitCommand::makeStorage(const BtCommitBatch& batch, int64_t timestamp) {
    const uint64_t dataLength = batch.entries_len;
    const uint64_t commits = batch.starts_len;
    std::vector<OidHandle> handles;
    std::vector<uint32_t> parentsIndexes;
    std::vector<OidHandle> parentHandles;
    handles.reserve(commits);
    parentsIndexes.reserve(commits);
    parentHandles.reserve(dataLength > commits ? dataLength - commits : 0);
    for (uint64_t i = 0; i < commits; ++i) {
        const uint64_t start = batch.starts[i];
        const uint64_t end = i + 1 < commits ? batch.starts[i + 1] : dataLength;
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

bool GetRevisionStorageGitCommand::isInfrontUpstream(const LocalBranch& branch, const GitModule& gitModule,
                                                     const Reference& upstream,
                                                     const CommitStore& commitStore) {
    const auto counts = getBehindAhead(gitModule, branch.oidHandle(), upstream.oidHandle(), commitStore);
    if (!counts) {
        TARN_LOG_ERROR("{}", counts.error().description());
        return false;
    }
    const auto [ahead, behind] = *counts;
    return ahead >= 1 && behind == 0;
}

bool GetRevisionStorageGitCommand::isAhead(const Reference& reference, const GitModule& gitModule,
                                           const Reference& other, const CommitStore& commitStore) {
    const auto counts = getBehindAhead(gitModule, reference.oidHandle(), other.oidHandle(), commitStore);
    if (!counts) {
        TARN_LOG_ERROR("{}", counts.error().description());
        return false;
    }
    return counts->first >= 1;
}

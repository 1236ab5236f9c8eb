/*
 * Stores commit rows with their parents in flat arrays and hands out row handles tagged with a
 * generation. A row's parents run from its own start position to the next row's, which parentsEnd
 * works out for both parentCount and parents. Handles made by rows are checked again by rowIndex,
 * which turns down those of another generation. appending copies two storages into a new one and
 * leaves both unchanged.
 */
#include "Models/RevisionStorage.h"

#include <cassert>

#include "Models/ListGeneration.h"

std::optional<RevisionStorage::Handle> RevisionStorage::RevisionIterator::next() {
    if (cursor.index() >= endHandle.index())
        return std::nullopt;
    const Handle current = cursor;
    // The new index is at most the end's, which fits in 23 bits, so the increment cannot carry
    // into the generation bits.
    cursor.val = (cursor.val & ~Handle::indexMask) | (cursor.index() + 1);
    return current;
}

std::optional<OidHandle> RevisionStorage::OidHandleBufferIterator::next() {
    if (cursor >= endIndex)
        return std::nullopt;
    return items[static_cast<size_t>(cursor++)];
}

RevisionStorage::RevisionStorage(std::vector<OidHandle> handles, std::vector<OidHandle> parentHandles,
                                 std::vector<uint32_t> parentsIndexes, bool hasMore, int64_t timestamp,
                                 std::optional<uint8_t> replacingGen)
    : handles_(std::move(handles))
    , parentHandles_(std::move(parentHandles))
    , parentsIndexes_(std::move(parentsIndexes))
    , gen_(drawListGeneration(replacingGen))
    , hasMore_(hasMore)
    , timestamp_(timestamp) {
    assert(parentsIndexes_.size() == handles_.size());
}

const std::shared_ptr<const RevisionStorage>& RevisionStorage::empty() {
    // A function-local static is initialised once, even when several threads make the first call.
    static const auto storage = std::make_shared<const RevisionStorage>(
        std::vector<OidHandle>{}, std::vector<OidHandle>{}, std::vector<uint32_t>{}, false, 0);
    return storage;
}

// The last row has no following start, so its parents end with the list. With starts {0, 2, 3} and
// four parents, row 0 ends at 2 and row 2 at 4.
size_t RevisionStorage::parentsEnd(int64_t row) const {
    const auto next = static_cast<size_t>(row) + 1;
    return next < parentsIndexes_.size() ? parentsIndexes_[next] : parentHandles_.size();
}

uint32_t RevisionStorage::parentCount(int64_t row) const {
    return static_cast<uint32_t>(parentsEnd(row) - parentsIndexes_[static_cast<size_t>(row)]);
}

RevisionStorage::OidHandleBufferIterator RevisionStorage::parents(int64_t row) const {
    return OidHandleBufferIterator{parentHandles_, parentsIndexes_[static_cast<size_t>(row)],
                                   static_cast<int64_t>(parentsEnd(row))};
}

RevisionStorage::RevisionIterator RevisionStorage::rows() const {
    return RevisionIterator{Handle::row(0, gen_), Handle::row(static_cast<uint32_t>(handles_.size()), gen_)};
}

std::optional<uint32_t> RevisionStorage::rowIndex(Handle handle) const {
    // The stash bit needs its own test because gen() cuts off bit 31, so a stash handle could
    // otherwise pass as a row.
    if (handle.isStash() || handle.gen() != gen_ || handle.index() >= handles_.size())
        return std::nullopt;
    return handle.index();
}

GitResult<std::shared_ptr<const RevisionStorage>>
RevisionStorage::appending(const RevisionStorage& next) const {
    const size_t rows = handles_.size() + next.handles_.size();
    if (rows > maxRowCount)
        return gitFailure(ResultError::generic(
            QStringLiteral("The commit list cannot hold more than %1 commits").arg(maxRowCount)));
    std::vector<OidHandle> handles;
    std::vector<OidHandle> parentHandles;
    std::vector<uint32_t> parentsIndexes;
    handles.reserve(rows);
    parentsIndexes.reserve(rows);
    parentHandles.reserve(parentHandles_.size() + next.parentHandles_.size());
    for (const RevisionStorage* page : {this, &next}) {
        for (size_t row = 0; row < page->handles_.size(); ++row) {
            handles.push_back(page->handles_[row]);
            // The start is taken before the row's parents are added. If the first page holds 4
            // parents, a start of 0 in the next page becomes 4.
            parentsIndexes.push_back(static_cast<uint32_t>(parentHandles.size()));
            const OidHandleBufferIterator rowParents = page->parents(static_cast<int64_t>(row));
            parentHandles.insert(parentHandles.end(), rowParents.begin(), rowParents.end());
        }
    }
    // Passing gen_ as the replaced generation makes the joined storage reject handles issued by
    // this one.
    return std::make_shared<const RevisionStorage>(std::move(handles), std::move(parentHandles),
                                                   std::move(parentsIndexes), next.hasMore_, timestamp_,
                                                   gen_);
}

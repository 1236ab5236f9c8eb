#pragma once

// The commits of the commit list in display order as compact commit handles with their parents: a flat
// list of handles, a flat list of parents and one start position per row, so that a row costs 8 bytes plus
// 4 per parent. Immutable; a longer list is a new storage. Shared through std::shared_ptr.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Models/GitResult.h"
#include "Models/OidHandle.h"

class RevisionStorage {
public:
    // Names one row of one list: bits 0 to 22 the row index, bits 23 to 30 the generation byte of the list
    // that issued it, bit 31 set for an entry of the stash list (RepositoryStashes) instead of a commit
    // row.
    struct Handle {
        static constexpr uint32_t indexMask = (1u << 23) - 1;
        static constexpr uint32_t stashBit = 1u << 31;

        uint32_t val = 0;

        static Handle row(uint32_t index, uint8_t gen) {
            return Handle{(index & indexMask) | (uint32_t{gen} << 23)};
        }
        static Handle stash(uint32_t index, uint8_t gen) { return Handle{row(index, gen).val | stashBit}; }

        uint32_t index() const { return val & indexMask; }
        uint8_t gen() const { return static_cast<uint8_t>(val >> 23); }
        bool isStash() const { return (val & stashBit) != 0; }

        friend bool operator==(Handle, Handle) = default;
        friend auto operator<=>(Handle, Handle) = default;
    };

    // Walks the rows from cursor while its index is below the end's, keeping bits 23 to 31.
    struct RevisionIterator {
        Handle cursor;
        Handle endHandle;

        std::optional<Handle> next();

        struct Position {
            uint32_t val;
            Handle operator*() const { return Handle{val}; }
            Position& operator++() {
                val = (val & ~Handle::indexMask) | (((val & Handle::indexMask) + 1) & Handle::indexMask);
                return *this;
            }
            friend bool operator==(Position, Position) = default;
        };
        Position begin() const {
            return Position{cursor.index() < endHandle.index() ? cursor.val : endHandle.val};
        }
        Position end() const { return Position{endHandle.val}; }
    };

    // The parents of one row: items from cursor up to, not including, endIndex. It views the storage's
    // parent list, so it must not outlive the storage.
    struct OidHandleBufferIterator {
        std::span<const OidHandle> items;
        int64_t cursor = 0;
        int64_t endIndex = 0;

        std::optional<OidHandle> next();
        const OidHandle* begin() const { return items.data() + cursor; }
        const OidHandle* end() const { return items.data() + endIndex; }
    };

    // The most rows a list addressed by handles can hold: the end of the list must fit in 23 bits.
    static constexpr uint32_t maxRowCount = Handle::indexMask;

    // parentsIndexes holds one entry per row, never decreasing, each the start of the row's parents in
    // parentHandles. The generation is drawn from the system's random source; give replacingGen, the byte of
    // the storage this one replaces, and the new byte differs from it. timestamp is the commit iterator's,
    // copied unchanged.
    RevisionStorage(std::vector<OidHandle> handles, std::vector<OidHandle> parentHandles,
                    std::vector<uint32_t> parentsIndexes, bool hasMore, int64_t timestamp,
                    std::optional<uint8_t> replacingGen = std::nullopt);

    // The shared storage without rows, made once.
    static const std::shared_ptr<const RevisionStorage>& empty();

    const std::vector<OidHandle>& handles() const { return handles_; }
    const std::vector<OidHandle>& parentHandles() const { return parentHandles_; }
    const std::vector<uint32_t>& parentsIndexes() const { return parentsIndexes_; }
    uint8_t gen() const { return gen_; }
    // The commit iterator can deliver more commits after the last row.
    bool hasMore() const { return hasMore_; }
    int64_t timestamp() const { return timestamp_; }

    size_t rowCount() const { return handles_.size(); }

    // The number of parents of a valid row.
    uint32_t parentCount(int64_t row) const;
    OidHandleBufferIterator parents(int64_t row) const;
    // Every row, as handles of this storage's generation.
    RevisionIterator rows() const;
    // The row a handle names when this storage issued it (commit row, this generation, in range).
    std::optional<uint32_t> rowIndex(Handle handle) const;

    // This storage's rows, then next's with its parent positions moved onto the joined list; hasMore from
    // next, timestamp from this storage, a new generation that differs from this storage's. Refused with a
    // failure when the joined list would exceed maxRowCount rows, so that no row is lost or repeated.
    GitResult<std::shared_ptr<const RevisionStorage>> appending(const RevisionStorage& next) const;

private:
    size_t parentsEnd(int64_t row) const;

    std::vector<OidHandle> handles_;
    std::vector<OidHandle> parentHandles_;
    std::vector<uint32_t> parentsIndexes_;
    uint8_t gen_;
    bool hasMore_;
    int64_t timestamp_;
};

#pragma once

// Rename detection over the change list of a tree comparison: deleted and added files are paired into
// renames by identical content, then by equal file name and similar content, then by similar content alone.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "error.h"
#include "object_db/object_db.h"
#include "object_db/tree.h"
#include "utils.h"

namespace object_db::tree {

// The least similarity, in percent, for two files to count as one renamed file.
inline constexpr uint32_t kRenameThreshold = 50;
// Similar-content pairing is skipped when it would score more pairs than this.
inline constexpr uint64_t kMaxRenamePairs = 1'000'000;

// A blob's content as chunks: lines, or 64 counted bytes when a line runs longer.
struct Fingerprint {
    // (chunk hash, counted bytes), sorted by hash, equal hashes merged.
    std::vector<std::pair<uint64_t, uint64_t>> chunks;
    uint64_t size = 0; // the blob's full size in bytes
    bool operator==(const Fingerprint&) const = default;
};

Fingerprint content_fingerprint(std::string_view blob);

// 0 to 100: the bytes the two have in common against the larger size.
uint32_t similarity_score(const Fingerprint& left, const Fingerprint& right);

// The changes with deleted and added files paired into renames, sorted stably by path (a rename by its new
// path). Submodules, modifications and type changes pass through. A blob that cannot be read ends the call,
// as does the cancellation flag, which is looked at before each blob read.
Result<std::vector<FileChange>> detect_renames(const ObjectDb& db, Inflater& inflater,
                                               std::vector<FileChange> changes,
                                               const utils::CancelFlag& cancel);

} // namespace object_db::tree

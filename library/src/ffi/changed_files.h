#pragma once

// Changed-file records of the status and change-list entries: FileChange values as BtChangedFile arrays,
// and their release.

#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "bt.h"
#include "error.h"
#include "object_db/tree.h"

namespace ffi {

// A library-owned array of count zeroed elements, or the non-null placeholder of an empty one.
template <typename T> T* allocate_records(size_t count) {
    if (count == 0)
        return reinterpret_cast<T*>(alignof(T));
    auto* memory = static_cast<T*>(std::calloc(count, sizeof(T)));
    if (!memory)
        std::abort();
    return memory;
}

// Records under construction: appended one at a time into an array sized up front. A failure part-way
// releases what was built through release_changed_files.
struct ChangedFileArray {
    BtChangedFile* files = nullptr;
    uint64_t len = 0;
    uint64_t capacity = 0;
};

ChangedFileArray new_changed_file_array(size_t capacity);

// Appends one change: its letter, modes, the old side's id and its paths.
Result<void> append_change(ChangedFileArray& array, const object_db::FileChange& change);
// Appends every change, a long list on the pool's threads. On a failure the records stay appended for the
// caller's release (the failed ones without paths) and the first failure in the list's order is returned.
Result<void> append_changes(ChangedFileArray& array, std::span<const object_db::FileChange> changes);

// Appends an untracked ("?") or ignored ("!") path: no modes, no id.
Result<void> append_path_only(ChangedFileArray& array, uint8_t status, std::string_view path);

// Frees every path and old path and then the array itself (when anything was allocated).
void release_changed_files(BtChangedFile* files, uint64_t len, uint64_t capacity);

// The whole change list as one array.
Result<ChangedFileArray> changed_files_to_bt(std::span<const object_db::FileChange> changes);

} // namespace ffi

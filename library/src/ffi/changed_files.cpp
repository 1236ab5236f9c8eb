#include "ffi/changed_files.h"

#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "ffi/ffi.h"

namespace ffi {

namespace {

// A list of at least twice so many changes is made into records on the pool's threads, so many at a time.
constexpr size_t kChangesPerTask = 4096;

uint16_t mode_to_bt(uint32_t mode) {
    // Git's modes (0o100644, 0o120000, 0o160000, ...) all fit in 16 bits.
    return static_cast<uint16_t>(mode);
}

// The record of one change: its letter, modes, the old side's id and its paths.
Result<BtChangedFile> change_record(const object_db::FileChange& change) {
    BtChangedFile record{};
    const std::string* old_path = nullptr;
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, object_db::FileChange::Added>) {
                record.status = 'A';
                record.new_mode = mode_to_bt(value.mode);
            } else if constexpr (std::is_same_v<T, object_db::FileChange::Deleted>) {
                record.status = 'D';
                record.old_mode = mode_to_bt(value.mode);
                record.oid = value.id.to_bt();
            } else {
                if constexpr (std::is_same_v<T, object_db::FileChange::Modified>)
                    record.status = 'M';
                else if constexpr (std::is_same_v<T, object_db::FileChange::TypeChanged>)
                    record.status = 'T';
                else {
                    record.status = 'R';
                    old_path = &value.old_path;
                }
                record.old_mode = mode_to_bt(value.old_mode);
                record.new_mode = mode_to_bt(value.new_mode);
                record.oid = value.old_id.to_bt();
            }
        },
        change.value);
    BT_ASSIGN_OR_RETURN(record.path, string_to_c(change.path()));
    if (old_path) {
        auto copy = string_to_c(*old_path);
        if (!copy) {
            std::free(record.path);
            return std::unexpected(std::move(copy).error());
        }
        record.old_path = *copy;
    }
    return record;
}

} // namespace

ChangedFileArray new_changed_file_array(size_t capacity) {
    return ChangedFileArray{allocate_records<BtChangedFile>(capacity), 0, capacity};
}

Result<void> append_change(ChangedFileArray& array, const object_db::FileChange& change) {
    BT_ASSIGN_OR_RETURN(array.files[array.len], change_record(change));
    ++array.len;
    return {};
}

Result<void> append_changes(ChangedFileArray& array, std::span<const object_db::FileChange> changes) {
    if (changes.size() < 2 * kChangesPerTask) {
        for (const object_db::FileChange& change : changes)
            BT_TRY(append_change(array, change));
        return {};
    }
    BtChangedFile* const records = array.files + array.len;
    std::mutex failed;
    std::optional<std::pair<size_t, Error>> first_failure;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, changes.size(), kChangesPerTask),
                      [&](const tbb::blocked_range<size_t>& range) {
                          for (size_t i = range.begin(); i != range.end(); ++i) {
                              Result<BtChangedFile> record = change_record(changes[i]);
                              if (record) {
                                  records[i] = *record;
                                  continue;
                              }
                              const std::lock_guard lock(failed);
                              if (!first_failure || i < first_failure->first)
                                  first_failure.emplace(i, std::move(record).error());
                          }
                      });
    // A record that failed stays zeroed: its null paths are released as nothing.
    array.len += changes.size();
    if (first_failure)
        return std::unexpected(std::move(first_failure->second));
    return {};
}

Result<void> append_path_only(ChangedFileArray& array, uint8_t status, std::string_view path) {
    BtChangedFile record{};
    record.status = status;
    BT_ASSIGN_OR_RETURN(record.path, string_to_c(path));
    array.files[array.len++] = record;
    return {};
}

void release_changed_files(BtChangedFile* files, uint64_t len, uint64_t capacity) {
    for (uint64_t i = 0; i < len; ++i) {
        std::free(files[i].path);
        std::free(files[i].old_path);
    }
    if (capacity != 0)
        std::free(files);
}

Result<ChangedFileArray> changed_files_to_bt(std::span<const object_db::FileChange> changes) {
    ChangedFileArray array = new_changed_file_array(changes.size());
    if (auto appended = append_changes(array, changes); !appended) {
        release_changed_files(array.files, array.len, array.capacity);
        return std::unexpected(std::move(appended).error());
    }
    return array;
}

} // namespace ffi

#include "ffi/changed_files.h"

#include <type_traits>
#include <variant>

#include "ffi/ffi.h"

namespace ffi {

namespace {

uint16_t mode_to_bt(uint32_t mode) {
    // Git's modes (0o100644, 0o120000, 0o160000, ...) all fit in 16 bits.
    return static_cast<uint16_t>(mode);
}

} // namespace

ChangedFileArray new_changed_file_array(size_t capacity) {
    return ChangedFileArray{allocate_records<BtChangedFile>(capacity), 0, capacity};
}

Result<void> append_change(ChangedFileArray& array, const object_db::FileChange& change) {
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
    array.files[array.len++] = record;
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
    for (const object_db::FileChange& change : changes) {
        if (auto appended = append_change(array, change); !appended) {
            release_changed_files(array.files, array.len, array.capacity);
            return std::unexpected(std::move(appended).error());
        }
    }
    return array;
}

} // namespace ffi

#include "ffi/changed_files.h"

#include <mutex>
#include <new>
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

// The record of one change: its letter, modes, the old side's id and its paths, each copied by copy (a
// string_to_c that cannot fail: both paths are checked first, so that a failure has copied nothing).
template <typename Copy>
Result<BtChangedFile> change_record(const object_db::FileChange& change, const Copy& copy) {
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
    BT_TRY(check_c_string(change.path()));
    if (old_path)
        BT_TRY(check_c_string(*old_path));
    record.path = copy(change.path());
    if (old_path)
        record.old_path = copy(*old_path);
    return record;
}

char* copy_to_c(std::string_view text) {
    Result<char*> copy = string_to_c(text);
    return copy ? *copy : nullptr;
}

// The bytes the C strings of a change's paths take.
size_t path_bytes(const object_db::FileChange& change) {
    size_t bytes = change.path().size() + 1;
    if (const auto* rename = change.get_if<object_db::FileChange::Rename>())
        bytes += rename->old_path.size() + 1;
    return bytes;
}

// In front of every array of records: the paths of the records appended in bulk, which are not strings of
// their own but lie in blocks, one for each piece of the list (a large tree's status has a hundred thousand
// paths, and the pool's threads share the process's few heaps).
struct PathBlocks {
    std::mutex mutex;
    std::vector<char*> blocks;
    // The records [first, second) whose paths lie in the blocks.
    std::vector<std::pair<uint64_t, uint64_t>> records;
};
struct alignas(16) ArrayHeader {
    PathBlocks* blocks = nullptr;
};
static_assert(sizeof(ArrayHeader) % alignof(BtChangedFile) == 0);

ArrayHeader& header_of(BtChangedFile* files) {
    return *reinterpret_cast<ArrayHeader*>(reinterpret_cast<char*>(files) - sizeof(ArrayHeader));
}

} // namespace

ChangedFileArray new_changed_file_array(size_t capacity) {
    if (capacity == 0)
        return ChangedFileArray{allocate_records<BtChangedFile>(0), 0, 0};
    auto* memory = static_cast<char*>(std::calloc(1, sizeof(ArrayHeader) + capacity * sizeof(BtChangedFile)));
    if (!memory)
        std::abort();
    new (memory) ArrayHeader{};
    return ChangedFileArray{reinterpret_cast<BtChangedFile*>(memory + sizeof(ArrayHeader)), 0, capacity};
}

Result<void> append_change(ChangedFileArray& array, const object_db::FileChange& change) {
    BT_ASSIGN_OR_RETURN(array.files[array.len], change_record(change, copy_to_c));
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
    PathBlocks*& blocks = header_of(array.files).blocks;
    if (!blocks)
        blocks = new PathBlocks;
    blocks->records.emplace_back(array.len, array.len + changes.size());
    std::mutex failed;
    std::optional<std::pair<size_t, Error>> first_failure;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, changes.size(), kChangesPerTask),
                      [&](const tbb::blocked_range<size_t>& range) {
                          size_t bytes = 0;
                          for (size_t i = range.begin(); i != range.end(); ++i)
                              bytes += path_bytes(changes[i]);
                          auto* block = static_cast<char*>(std::malloc(bytes));
                          if (!block)
                              std::abort();
                          {
                              const std::lock_guard lock(blocks->mutex);
                              blocks->blocks.push_back(block);
                          }
                          char* next = block;
                          const auto copy = [&](std::string_view text) {
                              return append_c_string(next, text);
                          };
                          for (size_t i = range.begin(); i != range.end(); ++i) {
                              Result<BtChangedFile> record = change_record(changes[i], copy);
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
    if (capacity == 0)
        return;
    PathBlocks* blocks = header_of(files).blocks;
    // The ranges of records whose paths lie in the blocks, in order: the next one not passed yet.
    size_t range = 0;
    for (uint64_t i = 0; i < len; ++i) {
        while (blocks && range < blocks->records.size() && blocks->records[range].second <= i)
            ++range;
        if (blocks && range < blocks->records.size() && blocks->records[range].first <= i)
            continue;
        std::free(files[i].path);
        std::free(files[i].old_path);
    }
    if (blocks) {
        for (char* block : blocks->blocks)
            std::free(block);
        delete blocks;
    }
    std::free(reinterpret_cast<char*>(files) - sizeof(ArrayHeader));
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

// Working-tree status through the C interface: staged, unstaged, untracked and ignored paths and conflicts.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ffi/changed_files.h"
#include "ffi/ffi.h"
#include "late_release.h"
#include "object_db/repository_status.h"
#include "object_db/status.h"

namespace {

using object_db::status::ConflictEntry;
using object_db::status::StatusResult;

void release_conflicts(BtConflict* conflicts, uint64_t len, uint64_t capacity) {
    for (uint64_t i = 0; i < len; ++i)
        std::free(conflicts[i].path);
    if (capacity != 0)
        std::free(conflicts);
}

void release_status(BtStatus& status) {
    ffi::release_changed_files(status.staged, status.staged_len, status.staged_capacity);
    ffi::release_changed_files(status.unstaged, status.unstaged_len, status.unstaged_capacity);
    release_conflicts(status.conflicts, status.conflicts_len, status.conflicts_capacity);
}

// A status of a large tree holds a string for every path: the caller that is done with it does not wait for
// them to be freed (the list of a tree without its index is a hundred thousand of them).
constexpr uint64_t kRecordsReleasedLater = 4096;

class ReleasedStatus {
public:
    explicit ReleasedStatus(const BtStatus& status)
        : status_(status) {}
    ReleasedStatus(ReleasedStatus&& other) noexcept
        : status_(std::exchange(other.status_, BtStatus{})) {}
    ReleasedStatus(const ReleasedStatus&) = delete;
    ReleasedStatus& operator=(const ReleasedStatus&) = delete;
    ReleasedStatus& operator=(ReleasedStatus&&) = delete;
    ~ReleasedStatus() { release_status(status_); }

private:
    BtStatus status_;
};

Result<void> append_conflict(BtStatus& status, const ConflictEntry& entry) {
    BtConflict record{};
    uint32_t* modes[] = {&record.stage1_mode, &record.stage2_mode, &record.stage3_mode};
    BtOid* ids[] = {&record.stage1_oid, &record.stage2_oid, &record.stage3_oid};
    for (size_t stage = 0; stage < entry.stages.size(); ++stage) {
        if (!entry.stages[stage].present)
            continue;
        record.stages = static_cast<uint8_t>(record.stages | (1u << stage));
        *modes[stage] = entry.stages[stage].mode;
        *ids[stage] = entry.stages[stage].oid.to_bt();
    }
    BT_ASSIGN_OR_RETURN(record.path, ffi::string_to_c(entry.path));
    status.conflicts[status.conflicts_len++] = record;
    return {};
}

// Fills a complete record or nothing: on a failure part-way everything built is released.
Result<BtStatus> status_to_bt(const StatusResult& result) {
    BtStatus status{};
    ffi::ChangedFileArray staged = ffi::new_changed_file_array(result.staged.size());
    status.staged = staged.files;
    status.staged_capacity = staged.capacity;
    const auto& worktree = result.worktree;
    ffi::ChangedFileArray unstaged = ffi::new_changed_file_array(
        worktree.changes.size() + worktree.untracked.size() + worktree.ignored.size());
    status.unstaged = unstaged.files;
    status.unstaged_capacity = unstaged.capacity;
    status.conflicts = ffi::allocate_records<BtConflict>(result.conflicts.size());
    status.conflicts_capacity = result.conflicts.size();

    auto fill = [&]() -> Result<void> {
        {
            auto appended = ffi::append_changes(staged, result.staged);
            status.staged_len = staged.len;
            BT_TRY(appended);
        }
        {
            auto appended = ffi::append_changes(unstaged, worktree.changes);
            status.unstaged_len = unstaged.len;
            BT_TRY(appended);
        }
        for (const std::string& path : worktree.untracked) {
            auto appended = ffi::append_path_only(unstaged, '?', path);
            status.unstaged_len = unstaged.len;
            BT_TRY(appended);
        }
        for (const std::string& path : worktree.ignored) {
            auto appended = ffi::append_path_only(unstaged, '!', path);
            status.unstaged_len = unstaged.len;
            BT_TRY(appended);
        }
        for (const ConflictEntry& entry : result.conflicts)
            BT_TRY(append_conflict(status, entry));
        return {};
    };
    if (auto filled = fill(); !filled) {
        release_status(status);
        return std::unexpected(std::move(filled).error());
    }
    return status;
}

// The steps shared by both entries; paths is the requested path list, or nothing for the whole tree.
Result<void> read_status(const BtRepoPath* repo, const std::optional<std::vector<std::string>>& paths,
                         uint8_t untracked_mode, const BtCancellationToken* token, BtStatus* out) {
    BT_ASSIGN_OR_RETURN(const object_db::status::UntrackedMode mode,
                        object_db::status::untracked_mode_from_bt(untracked_mode));
    const utils::CancelFlag cancel = ffi::cancel_flag_from_bt(token);
    BT_ASSIGN_OR_RETURN(const RepoPath repo_paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(StatusResult result, object_db::status::repository_status(
                                                 repo_paths, paths ? &*paths : nullptr, mode, cancel));
    Result<BtStatus> filled = status_to_bt(result);
    // A large tree's lists hold a string for every path: freeing them would keep the answer waiting.
    late_release::release_later(std::move(result));
    BT_ASSIGN_OR_RETURN(*out, std::move(filled));
    return {};
}

} // namespace

extern "C" {

BtResult bt_status(const BtRepoPath* repo, uint8_t untracked_mode, const BtCancellationToken* token,
                   BtStatus* out) {
    return ffi::run_entry([&] { return read_status(repo, std::nullopt, untracked_mode, token, out); });
}

BtResult bt_status_for_paths(const BtRepoPath* repo, const char* const* paths, uint64_t path_count,
                             uint8_t untracked_mode, const BtCancellationToken* token, BtStatus* out) {
    return ffi::run_entry([&]() -> Result<void> {
        if (path_count == 0)
            return std::unexpected(Error("empty path list"));
        // Copied as bytes: the status engine compares paths byte-wise, whatever their encoding.
        std::vector<std::string> owned;
        owned.reserve(path_count);
        for (uint64_t i = 0; i < path_count; ++i)
            owned.emplace_back(paths[i]);
        return read_status(repo, std::move(owned), untracked_mode, token, out);
    });
}

void bt_status_free(BtStatus* status) {
    if (status->staged_len + status->unstaged_len + status->conflicts_len < kRecordsReleasedLater) {
        release_status(*status);
        return;
    }
    late_release::release_later(ReleasedStatus(*status));
}

} // extern "C"

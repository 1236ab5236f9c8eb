#pragma once

// Whether the working-tree file of one index entry differs from what the index records: first by the stat
// data the index keeps, then, when they do not settle it, by hashing the file as git would store it (after
// end-of-line conversion, "$Id$" collapsing or the Git LFS clean filter). Submodule entries are handed on
// to the submodule status.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "attributes.h"
#include "error.h"
#include "object_db/index/index.h"
#include "object_db/object_db.h"
#include "object_db/status.h"
#include "object_db/tree.h"
#include "object_db/worktree_walk.h"
#include "oid.h"
#include "unique_fd.h"

struct stat;

namespace object_db::diff_worktree {

struct WorktreeStat {
    enum class Kind : uint8_t { Missing, Directory, File };
    Kind kind = Kind::Missing;
    bool is_symlink = false;
    uint32_t mtime_sec = 0;
    uint32_t ctime_sec = 0;
    uint32_t size = 0;
    uint32_t ino = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;
    bool executable = false;
    // A FIFO, socket or device where a file is expected. Its stat data never prove it unchanged (the
    // entry's inode can be reused within the second the file went away), so it is always compared.
    bool special = false;
};

// Shared read-only by the comparison workers of one run; the attribute cache locks internally.
struct CompareContext {
    attributes::AttributeCache* attributes = nullptr;
    const ObjectDb* db = nullptr;
    bool filemode = true;
    bool trustctime = true;
    bool check_stat = true;
    bool symlinks = true;
    status::AutoCrlf autocrlf = status::AutoCrlf::False;
    uint32_t index_mtime_seconds = 0;
    const std::vector<std::string>* filter_drivers = nullptr; // StatusOptions::filter_drivers
};

enum class ContentMode : uint8_t { raw = 0, text = 1, auto_text = 2, lfs = 3, unsupported = 4 };

// A checked-out submodule that the submodule status still has to judge.
struct SubmoduleCheck {
    std::string path;
    RepoPath repo;
    ObjectId recorded;
    status::SubmoduleIgnoreMode ignore = status::SubmoduleIgnoreMode::None;
};

// The submodule status's answer. change is a Modified record exactly when there are new commits or either
// flag is set.
struct SubmoduleStatus {
    std::optional<FileChange> change;
    bool untracked_content = false;
    bool modified_content = false;
};

struct Unchanged {};
struct Changed {
    FileChange change;
};
struct Unsupported {};

struct EntryOutcome {
    std::variant<Unchanged, Changed, Unsupported, SubmoduleCheck, SubmoduleStatus> value;
    // Whether the entry's path was among the walk's records, and where.
    bool found = false;
    uint32_t position = 0;
};

// The full path of each entry built in one buffer per worker: the work directory prefix (ending in "/")
// and the entry's path. It also keeps the directory of the last path open, so that files are looked at
// relative to it (one path component for the kernel to resolve instead of the whole absolute path), and
// opens directories without following symbolic links: a path below a directory that was replaced by a link
// is never looked at through the link. The directories above it that were opened on the way stay open
// too: in the index's order a folder's files come before and after those of its subfolders, and going
// back up to it then costs no second open.
class PathBuffer {
public:
    explicit PathBuffer(std::string_view prefix);
    // As above, with the prefix's directory already open: shared_root, opened with O_PATH, which the caller
    // keeps open for as long as the buffer is used, so that buffers made one after the other do not each
    // open it again. A negative shared_root is none.
    PathBuffer(std::string_view prefix, int shared_root);

    // The prefix followed by path.
    const std::string& set(std::string_view path);
    const std::string& full() const { return buffer_; }
    size_t prefix_size() const { return prefix_size_; }

    // lstat of the current path. 0, or the errno: ENOENT also when a directory on the way is missing, is
    // not a directory or is a symbolic link.
    int lstat_current(struct ::stat& info);

private:
    int open_root();
    int root() const { return shared_root_ >= 0 ? shared_root_ : root_.get(); }
    // Opens dir below the root into out; 0, or the errno.
    int open_dir(std::string_view dir, UniqueFd& out);

    struct OpenDir {
        std::string path; // its working-tree path
        UniqueFd fd;
        int error = 0; // why it could not be opened, 0 when it is open
    };

    std::string buffer_;
    size_t prefix_size_ = 0;
    UniqueFd root_;
    int shared_root_ = -1;
    // The directory of the last path, last, after those of the directories above it opened before it.
    std::vector<OpenDir> dirs_;
};

PathBuffer new_path_buffer(std::string_view prefix);

// The path with "/" appended unless it already ends with one; an empty path stays empty.
std::string dir_with_slash(std::string_view path);

// The lookup table of the walk's records: path to record position. A record's path is never built: the walk
// hashed it (WalkList::path_hashes), and a lookup compares the path given with the record's names from the
// last one up. With ignore_case the hashes are of the paths with ASCII letters lowered, so that the records
// whose names differ only in case share one chain; each is kept, and a record is still found by its own
// path only: the file of a tracked path is the one of that exact name whenever the walk saw one (a
// case-insensitive file system never shows two). Of two records of one path, the first is kept.
class WalkTable {
public:
    WalkTable() = default;
    // path_hashes: one for each record, folded exactly when ignore_case is set.
    WalkTable(const std::vector<worktree_walk::WalkEntry>& records, std::vector<uint64_t> path_hashes,
              bool ignore_case);

    // The record of exactly this path.
    std::optional<uint32_t> find(std::string_view path) const;
    // Every record whose path is path with ASCII letters folded when the table ignores case, else the one
    // find gives.
    void for_each_folded(std::string_view path, const std::function<void(uint32_t)>& visit) const;
    bool ignore_case() const { return ignore_case_; }

private:
    // Fills the slots of the records at positions [begin, end); kShared when other threads fill those of
    // other records at once.
    template <bool kShared> void fill(uint32_t begin, uint32_t end);
    // Whether the record's path is path, ASCII letters folded when folded is set.
    bool path_is(uint32_t position, std::string_view path, bool folded) const;

    const std::vector<worktree_walk::WalkEntry>* records_ = nullptr;
    std::vector<uint64_t> hashes_; // of each record's key
    std::vector<uint32_t> slots_;  // record positions; kEmpty where free
    size_t mask_ = 0;
    bool ignore_case_ = false;
};

struct WalkRecords {
    std::vector<worktree_walk::WalkEntry> records;
    std::vector<std::unique_ptr<char[]>> names; // the bytes of the records' paths
    WalkTable table;
};

std::optional<uint32_t> lookup_walk_entry(const WalkRecords& walk, std::string_view path);

// From the walk record when found, else lstat of the full path. A path below a directory that is now a
// symbolic link (or a file) counts as missing, as git counts it.
Result<WorktreeStat> stat_worktree_path(const WalkRecords* walk, bool found, uint32_t position,
                                        PathBuffer& path_buffer);

Result<EntryOutcome> compare_entry_with_file(const index::IndexEntry& entry, std::string_view path,
                                             const std::string& full_path, const WorktreeStat& stat,
                                             const CompareContext& context);

Result<EntryOutcome> compare_gitlink(const index::IndexEntry& entry, std::string_view path,
                                     const std::string& full_path, const WorktreeStat& stat,
                                     status::SubmoduleIgnoreMode ignore);

ContentMode select_content_mode(const attributes::AttrValues& attributes, status::AutoCrlf autocrlf);

// A regular file opened for reading, never blocking: a FIFO, socket or device at the path is never read.
struct RegularFile {
    UniqueFd fd;
    uint64_t size = 0;
};
struct Vanished {};

// Opens without following a final symbolic link and without blocking, then checks the type: a directory
// or anything but a regular file counts as vanished.
Result<std::variant<RegularFile, Vanished>> open_regular_file(const std::string& full_path);

Result<std::variant<ObjectId, Vanished>> hash_worktree_file(const std::string& full_path,
                                                            uint32_t worktree_mode, bool is_symlink);

struct Hashed {
    ObjectId id;
};
struct Different {};
using LfsHash = std::variant<Hashed, Different, Unsupported>;

Result<LfsHash> hash_lfs_file(const index::IndexEntry& entry, const std::string& full_path,
                              const ObjectDb& db);

// CR LF to LF as git's clean side does it; unless always, only for text whose index version has no CR.
Result<std::string> crlf_to_lf(std::string bytes, bool always, const ObjectDb& db,
                               const index::IndexEntry& entry);

// "$Id: ... $" back to "$Id$".
std::string collapse_ident(std::string bytes);

FileChange make_modified(const index::IndexEntry& entry, uint32_t old_mode, const ObjectId& new_oid,
                         uint32_t new_mode, std::string_view path);

template <typename T> Result<T> with_read_context(Result<T> result, const std::string& full_path) {
    return add_context(std::move(result), [&] { return fmt::format("read '{}'", full_path); });
}

// Everything the per-entry step needs, shared by the workers of one pass.
struct CompareJob {
    utils::CancelFlag cancel;
    const index::Index* index = nullptr;
    const WalkRecords* walk = nullptr; // null without a walk
    const status::StatusOptions* options = nullptr;
    status::SubmoduleIgnoreMode default_ignore = status::SubmoduleIgnoreMode::None;
    const CompareContext* context = nullptr;
};

// The submodule ignore mode of a gitlink entry: its own setting, else the default of the job.
status::SubmoduleIgnoreMode submodule_ignore_for(const status::StatusOptions& options, std::string_view path,
                                                 status::SubmoduleIgnoreMode fallback);

Result<EntryOutcome> compare_index_entry(const CompareJob& job, PathBuffer& path_buffer,
                                         const index::IndexEntry& entry);

} // namespace object_db::diff_worktree

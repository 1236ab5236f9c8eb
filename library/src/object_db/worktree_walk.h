#pragma once

// The working-tree walk of status: every directory is read once (names and types from the directory
// listing, the few stat fields the index keeps from fstatat relative to the directory), subdirectories are
// walked in parallel, and the walk stops at ignored directories, submodules and untracked nested
// repositories. The result is one flat list of records, each holding its name and the position of the
// record of the directory it lies in: no record holds its whole path, so that a walk's memory grows with
// the number of entries whatever the depth (a path is built only where one is needed).

#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "error.h"
#include "gitignore/gitignore.h"
#include "object_db/index/index.h"
#include "object_db/pathspec.h"
#include "unique_fd.h"
#include "utils.h"

namespace object_db::worktree_walk {

enum class WalkEntryKind : uint8_t {
    File = 0,
    Symlink = 1,
    // Reported as a whole: a submodule, a directory that vanished while walking, or the record every walked
    // directory but the root adds for itself.
    Directory = 2,
    NestedRepository = 3,
};

// The low 32 bits of the stat fields the index records; 0 where they were not read.
struct DirStat {
    uint32_t mtime_sec = 0;
    uint32_t ctime_sec = 0;
    uint32_t file_size = 0;
    uint32_t ino = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;
    uint8_t executable = 0;
};

// The parent of a record at the top of the walk.
inline constexpr uint32_t kNoParent = UINT32_MAX;

// 40 bytes: a walk of a large tree holds one for every file.
struct WalkEntry {
    // The entry's name as normalised (for the record of a directory a walk began in, the path it was
    // given); the bytes belong to the WalkList that holds the record. A name is at most 255 bytes before
    // composition and a path at most 4,096, so that the length fits in 16 bits.
    std::string_view entry_name() const { return {name_bytes, name_size}; }
    void set_entry_name(std::string_view name) {
        name_bytes = name.data();
        name_size = static_cast<uint16_t>(name.size());
    }

    const char* name_bytes = nullptr;
    // The position of the record of the directory the entry lies in; kNoParent at the top of the walk. A
    // directory's record comes after its files and before its subdirectories' records.
    uint32_t parent = kNoParent;
    uint32_t mtime_sec = 0;
    uint32_t ctime_sec = 0;
    uint32_t file_size = 0;
    uint32_t ino = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;
    uint16_t name_size = 0;
    uint8_t executable = 0;
    WalkEntryKind entry_kind = WalkEntryKind::File;
};

// The hash of a record's path as walk_path gives it: FNV-1a over its bytes, ASCII letters lowered when
// folding. The state after a directory's path and "/" is where the hash of every path below it continues,
// so that a record's hash is its directory's continued by its name and no path is built to hash it.
inline constexpr uint64_t kPathHashBasis = 0xcbf29ce484222325ull;

inline uint64_t feed_path_hash(uint64_t state, std::string_view bytes, bool fold) {
    for (const char c : bytes) {
        state ^= static_cast<unsigned char>(fold ? utils::ascii_lower(c) : c);
        state *= 0x100000001b3ull;
    }
    return state;
}

// The records of a walk and the bytes of their names: one block per listed directory, so that a walk of
// many files neither allocates nor frees a string for each.
struct WalkList {
    std::vector<WalkEntry> records;
    std::vector<std::unique_ptr<char[]>> names;
    // The path hash of each record, folded when the walk was asked to (WalkContext::fold_case): hashed by
    // the walk's own threads as each directory is listed, so that the table of the records that status
    // looks paths up in is only to be filled once the walk is done.
    std::vector<uint64_t> path_hashes;
    bool folded = false;
};

// A subdirectory found in a listing, waiting to be walked; its path is built when it is taken up.
struct SubdirJob {
    std::string raw_name; // as listed, to open it relative to its parent
    std::string name;     // normalised
    DirStat job_stat;
};

// The index a walk consults (is a directory a submodule, does it hold tracked files, how many files lie in
// each of its subdirectories): at hand, or still being read by another thread, which hands it on once read
// (nothing when it could not be read). A walk begun before the index is read lists its top directory in the
// meantime and waits for the index before it decides anything about a subdirectory; one handed nothing
// stops there with an error.
struct WalkIndex {
    const index::Index* at_hand = nullptr;
    std::shared_future<const index::Index*> being_read;
};

class ListingAhead;

// Shared read-only by all workers of one walk.
struct WalkContext {
    WalkIndex index;
    std::string work_dir;
    const pathspec::Pathspec* path_filter = nullptr;
    utils::CancelFlag cancel_flag;
    bool precompose_unicode = false;
    // Ignored files are wanted too: ignore checks of directories are skipped.
    bool include_ignored = false;
    // The repository's own git directory (a linked worktree's own one), resolved through symbolic links;
    // empty when unknown. A working tree that its configuration puts elsewhere ("core.worktree") may hold
    // the folder whose ".git" it is: that folder is no nested repository, as git walks it.
    std::string own_git_dir;
    // The walk's top folder's largest subfolders, listed ahead; none when not given.
    ListingAhead* subfolders_ahead = nullptr;
    // The records' path hashes fold ASCII letters (core.ignorecase), as lookups of their paths then do.
    bool fold_case = false;
};

// Walks the directory open on dir_fd and everything below it; the descriptor is closed on every path before
// returning. rel_path is empty and dir_stat absent for the root; a directory below it given with its
// dir_stat gets its own record, named rel_path. Without an ignore stack no ignore checks happen and no
// ".gitignore" is read.
Result<WalkList> walk_dir(const WalkContext& walk_context, UniqueFd dir_fd, std::string abs_path,
                          std::string rel_path, std::optional<DirStat> dir_stat,
                          std::optional<gitignore::IgnoreStack> ignore_stack);

// The top folder of a walk opened and listed before the walk takes it up, by whichever thread comes first:
// one started for it while the walk still waits for what it needs before it begins (status: the
// configuration), or the walk itself. Listing a folder of a few hundred names takes a few hundred
// microseconds, as long again as reading the configuration, and the rest of the walk waits for it.
class ListingAhead {
public:
    explicit ListingAhead(std::string dir);
    ~ListingAhead();
    ListingAhead(const ListingAhead&) = delete;
    ListingAhead& operator=(const ListingAhead&) = delete;

    // Opens and lists the folder, unless another thread has begun to; any thread.
    void read();

    // The largest subfolders a cache of trees names below the folder (those with the most entries below
    // them), to be listed ahead too, at the same time as the folder: the walk otherwise lists the largest
    // one only once both the folder's listing and the index are read, and everything below it waits for
    // that listing. So are the largest subfolders of each of those, which the walk would otherwise list
    // only once their folder's listing is in, and their files are looked at (fstatat) as each piece of
    // their listing comes in: they are read while most of the pool has nothing else to do, and the walk
    // reaches them only after their folder. The top folder and its largest subfolders are listed without,
    // since everything else waits for their names. Nothing is planned once the walk has asked for a
    // subfolder.
    // The names are only a guess (see index::peek_cache_tree): the walk takes up a listing only for a
    // subfolder of that name it finds in the folder it lists it in.
    void plan_subfolders(const index::CacheTree& tree);
    // Lists the subfolders planned, at every level, largest first and spread over the pool, unless
    // another thread has begun to list one; any thread.
    void read_subfolders();

    // What was read: the folder's descriptor (or why it could not be opened) and its listing.
    struct Listed;
    struct ListedDeleter {
        void operator()(Listed* listed) const;
    };
    using ListedPtr = std::unique_ptr<Listed, ListedDeleter>;
    // Once, for the walk: reads the folder here when no thread has begun to, else waits for the one that has.
    ListedPtr take();
    // Once, for the walk: the subfolder named name (as listed) when it is planned, read here when no
    // thread has begun to, else waited for; nothing when it is not planned or already taken. below, when
    // given, is set to the subfolder's own plan (its subfolders listed ahead) when one is taken.
    ListedPtr take_subfolder(std::string_view name, ListingAhead** below = nullptr);

private:
    ListingAhead(std::string dir, bool follow_last);
    ListedPtr read_here() const;

    std::string dir_;
    // The folder may be reached through a symbolic link; a subfolder, as the walk opens it, may not.
    bool follow_last_ = true;
    // Its files are looked at as it is listed (see plan_subfolders).
    bool look_at_files_ = false;
    struct Subfolder {
        std::string name;
        std::unique_ptr<ListingAhead> ahead;
        int64_t entries = 0; // below it, as the cache of trees counts them
        bool taken = false;
    };
    // Plans the subfolders of nodes (those of the folder in tree) with at least min_entries, at most
    // count of them, largest first.
    void plan_nodes(const index::CacheTree& tree, const std::vector<index::CacheTreeNode>& nodes,
                    int64_t min_entries, size_t count, bool look_at_files);
    std::vector<Subfolder> subfolders_;
    bool subfolder_asked_ = false;
    std::mutex mutex_;
    std::condition_variable done_reading_;
    bool begun_ = false;
    ListedPtr listed_;
};

// The descriptor of the folder listed, invalid when it could not be opened; then errno of the open.
UniqueFd& listed_fd(ListingAhead::Listed& listed);
int listed_open_error(const ListingAhead::Listed& listed);

// Walks the top folder listed ahead (its descriptor valid), as walk_dir walks the folder at abs_path with
// an empty rel_path and no dir_stat.
Result<WalkList> walk_dir(const WalkContext& walk_context, ListingAhead::ListedPtr top, std::string abs_path,
                          std::optional<gitignore::IgnoreStack> ignore_stack);

// The path of the record at position relative to the root, "/"-separated: its directories' names from the
// top down, then its own. append_walk_path adds it to out.
std::string walk_path(const std::vector<WalkEntry>& records, uint32_t position);
void append_walk_path(const std::vector<WalkEntry>& records, uint32_t position, std::string& out);

// "dir/name", or "name" when dir is empty.
std::string join_rel_path(std::string_view dir, std::string_view name);

struct LinkFound {
    std::string git_dir;
};
struct NotALink {};
struct LinkUnreadable {};
using GitdirLink = std::variant<LinkFound, NotALink, LinkUnreadable>;

// A ".git" file ("gitdir: <path>") that names a git directory.
GitdirLink read_gitdir_file(const std::string& path);

// Raises the soft limit of open descriptors to the hard limit (once it is there, later calls change
// nothing): the walk keeps one descriptor open for every directory between the root and each directory
// being listed, on every worker.
void raise_descriptor_limit();

} // namespace object_db::worktree_walk

namespace object_db::diff_worktree {

// For status of given paths in a case-insensitive repository: the entry's path equals one of dirs or lies
// below one, ASCII letters compared case-insensitively.
bool path_in_any_dir(const index::Index& index, const index::IndexEntry& entry,
                     const std::vector<std::string>& dirs);

} // namespace object_db::diff_worktree

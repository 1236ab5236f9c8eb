#pragma once

// git's index file ("DIRC", versions 2 to 4) read into an immutable Index. The file is mapped; paths of
// versions 2 and 3 stay in the mapping, version-4 paths are expanded into one shared buffer. The cache
// tree ("TREE") is interpreted; "sdir" is noted; a split index ("link", split_index.h) is merged with
// its shared index by read_index; other optional extensions are skipped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "mapped_file.h"
#include "object_db/index/split_index.h"
#include "object_db/object_db.h"
#include "oid.h"

namespace object_db::index {

struct IndexTime {
    uint32_t seconds = 0;
    uint32_t nanoseconds = 0;
};

struct IndexEntry {
    // The path as a byte range: inside path_bytes when Index::paths_in_buffer, else inside the mapping.
    uint64_t path_start = 0;
    uint64_t path_end = 0;
    IndexTime ctime;
    IndexTime mtime;
    uint32_t dev = 0;
    uint32_t ino = 0;
    uint32_t mode = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;
    uint32_t size = 0; // truncated to 32 bits by git
    ObjectId oid;
    bool assume_valid = false;
    bool skip_worktree = false; // versions 3 and 4 only
    bool intent_to_add = false; // versions 3 and 4 only
    uint8_t stage = 0;          // 0 merged; 1 base, 2 ours, 3 theirs
};

// A byte range in CacheTree::names.
struct NameRange {
    uint64_t start = 0;
    uint64_t end = 0;
};

struct CacheTreeNode {
    NameRange name;           // one path component
    int64_t entry_count = -1; // negative: the subtree's tree id is unknown
    std::optional<ObjectId> oid;
    std::vector<CacheTreeNode> children; // sorted by name bytes
};

struct CacheTree {
    int64_t entry_count = -1;
    std::optional<ObjectId> oid;
    std::vector<CacheTreeNode> children;
    std::string names;
};

struct Index {
    std::optional<MappedFile> storage; // none when no index file exists
    std::string_view file_bytes;       // the whole file: the mapping, or the caller's bytes
    std::vector<IndexEntry> entries;   // file order: sorted by path, then stage
    std::string path_bytes;            // version-4 or merged split-index paths, back to back
    bool paths_in_buffer = false;      // the entries' paths lie in path_bytes
    std::optional<CacheTree> cache_tree;
    std::optional<LinkExtension> link; // a split index's link, as parse_index found it
    uint32_t version = 2;
    uint32_t mtime_seconds = 0; // the file's modification time, whole seconds, 0 when unknown
    bool sparse = false;        // the file carries an "sdir" extension
};

// Told of an index file's entries while the file is parsed, so that work on the first entries can start
// before the last are read. Every call comes from the thread that reads the index.
class ParseListener {
public:
    virtual ~ParseListener() = default;
    // The next count entries in file order, final from now on: they stay where they are, unchanged, until
    // the Index they end up in goes. Their paths lie in path_bytes (see entry_path). Versions 2 and 3 are
    // handed on a few entries at a time, each batch ending where a folder's entries end when it can;
    // version-4 paths grow one buffer while the file is read, so their entries come in one call once all
    // are read.
    virtual void parsed(const IndexEntry* entries, size_t count, std::string_view path_bytes) = 0;
    // Before the first entry: how many the file declares, or the most it can hold when that is fewer. A
    // file read whole hands on exactly that many.
    virtual void expect(size_t /*entries*/) {}
    // The entries handed on go once this returns, without ending up in an Index: the file turned out
    // malformed, or it is a split index, whose entries are merged with its shared index into new ones.
    virtual void discard() = 0;
};

// The index of the repository ("index" in the worktree git directory, else in the git directory). Only a
// missing file gives the empty index; a file that exists but cannot be read is an error. A listener hears
// of the entries of the file read, if there is one.
Result<Index> open_index(const RepoPath& repo_paths, ParseListener* listener = nullptr);

// The index file at path; a split index is merged with the shared index beside it (which must have the
// id the link names), so that the result holds every entry. A listener hears of the entries of the file
// at path alone, and of their discarding when they are merged.
Result<Index> read_index(const std::string& path, ParseListener* listener = nullptr);

// Parses index file contents that the caller keeps alive as long as the Index (for tests and fuzzing):
// the Index gets no storage of its own. A "link" extension is left in Index::link, not applied.
Result<Index> parse_index(std::string_view bytes, uint32_t mtime_seconds, ParseListener* listener = nullptr);

std::string_view entry_path(const Index& index, const IndexEntry& entry);
// The path of an entry handed on by ParseListener::parsed, whose paths lie in path_bytes.
std::string_view entry_path(std::string_view path_bytes, const IndexEntry& entry);

// Copies the entries' paths that lie in the file's mapping (versions 2 and 3) into path_bytes, so that an
// index kept through a long run may give back the mapping's pages (release_mapped_pages) and hold its
// entries and paths rather than the whole file: on 100,000 entries about a third of it. Every entry keeps its
// path.
void move_paths_into_buffer(Index& index);

// Gives back the pages of the index file's mapping, which a read after it faults in again from the file.
// Giving them back is a round of TLB shootdowns on every core that runs one of the process's threads.
void release_mapped_pages(const Index& index);

// The cache of trees of the repository's index file as its last bytes alone give it (the extension whose
// chain of extensions ends at the file's checksum), without parsing the entries; nothing when it is not
// found there. A guess for work begun while the index is still being read: an entry's bytes could look the
// same. cache_tree_from_tail finds it in the last bytes of a file (up to its end).
std::optional<CacheTree> peek_cache_tree(const RepoPath& repo_paths);
std::optional<CacheTree> cache_tree_from_tail(std::string_view tail);

std::string_view cache_tree_name(const CacheTree& tree, const CacheTreeNode& node);

// The child of nodes (the children of one node of tree, sorted by name) named name; null when there is none.
const CacheTreeNode* find_cache_tree_child(const CacheTree& tree, const std::vector<CacheTreeNode>& nodes,
                                           std::string_view name);

// The first entry whose path is not less than path (byte-wise, a proper prefix first), else entries.size().
size_t find_path_position(std::span<const IndexEntry> entries, const Index& index, std::string_view path);

// Some entry lies below dir + "/".
bool has_entries_under(const Index& index, std::string_view dir);

// Some entry with exactly this path, at any stage, has mode 0o160000.
bool is_gitlink_at(const Index& index, std::string_view path);

} // namespace object_db::index

#pragma once

// Tree objects: their entries one at a time, ids peeled to trees, blobs read by id, recursive listings, and
// the recursive comparison of two trees into a flat list of changed paths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "error.h"
#include "object_db/object_db.h"
#include "oid.h"
#include "parsing/parsing.h"

namespace object_db {

// One changed path of a tree comparison, of staged changes or of worktree changes. Paths are full
// repository-relative byte strings joined with "/". Tree entries never appear: a changed directory shows
// through the files below it.
struct FileChange {
    struct Added {
        std::string path;
        ObjectId id;
        uint32_t mode = 0;
        bool operator==(const Added&) const = default;
    };
    struct Deleted {
        std::string path;
        ObjectId id;
        uint32_t mode = 0;
        bool operator==(const Deleted&) const = default;
    };
    // The same kind of entry on both sides (a change between 0o100644 and 0o100755 included).
    struct Modified {
        std::string path;
        ObjectId old_id;
        uint32_t old_mode = 0;
        ObjectId new_id;
        uint32_t new_mode = 0;
        bool operator==(const Modified&) const = default;
    };
    // Different kinds on the two sides: file to symbolic link, file to submodule and so on.
    struct TypeChanged {
        std::string path;
        ObjectId old_id;
        uint32_t old_mode = 0;
        ObjectId new_id;
        uint32_t new_mode = 0;
        bool operator==(const TypeChanged&) const = default;
    };
    // Made only by rename detection; similarity is a percentage, 100 for an unchanged file.
    struct Rename {
        std::string old_path;
        std::string new_path;
        ObjectId old_id;
        uint32_t old_mode = 0;
        ObjectId new_id;
        uint32_t new_mode = 0;
        uint32_t similarity = 0;
        bool operator==(const Rename&) const = default;
    };

    using Value = std::variant<Added, Deleted, Modified, TypeChanged, Rename>;
    Value value;

    FileChange(Added change)
        : value(std::move(change)) {}
    FileChange(Deleted change)
        : value(std::move(change)) {}
    FileChange(Modified change)
        : value(std::move(change)) {}
    FileChange(TypeChanged change)
        : value(std::move(change)) {}
    FileChange(Rename change)
        : value(std::move(change)) {}

    // The path the change is listed under: the new path of a rename.
    const std::string& path() const;

    template <typename T> const T* get_if() const { return std::get_if<T>(&value); }

    bool operator==(const FileChange&) const = default;
};

// A tree as read: its id and raw bytes (entries back to back; an empty tree has none). The kind is kept so
// that walks refuse an object that is not a tree instead of parsing it as one.
struct TreeObject {
    ObjectId id;
    ObjectKind kind = ObjectKind::Tree;
    std::string data;
};

// The well-known id of the tree without entries, which need not be stored in a repository.
ObjectId empty_tree_id();

// The tree object of id: a tree itself, or a commit's tree (a tag is not followed). The empty tree's id
// gives an empty tree even when the repository does not hold it.
Result<TreeObject> peel_to_tree(const ObjectDb& db, const ObjectId& id, Inflater& inflater);

// The id of the tree of id as peel_to_tree finds it, reading no more than a commit: the tree itself when id
// names one (read whole, as its kind is known only then), else nothing but the commit's tree line, for a
// caller that may need no more than the id (the root of a large tree is a long delta chain).
struct PeeledTree {
    ObjectId id;
    std::optional<TreeObject> tree;
};
Result<PeeledTree> peel_to_tree_id(const ObjectDb& db, const ObjectId& id, Inflater& inflater);

// The bytes of a blob.
Result<std::string> read_blob(const ObjectDb& db, const ObjectId& id, Inflater& inflater);

} // namespace object_db

namespace object_db::tree {

inline constexpr uint32_t kModeTree = 0040000;
inline constexpr uint32_t kModeFile = 0100644;
inline constexpr uint32_t kModeExecutable = 0100755;
inline constexpr uint32_t kModeSymlink = 0120000;
inline constexpr uint32_t kModeGitlink = 0160000;

// One entry of a tree. The name is borrowed from the tree's bytes and may be empty.
struct TreeEntry {
    std::string_view name;
    ObjectId id;
    uint32_t mode = 0;

    bool is_tree() const { return mode == kModeTree; }
};

// The mode git gives an entry whatever its tree says: a regular file is 100644, or 100755 when the
// owner may execute it (old trees hold 100664, 100775 and the like); 120000 and 40000 whatever their
// permission bits; anything else is read as a submodule (160000).
uint32_t canonical_mode(uint32_t mode);

// Whether two modes are of the same kind: both regular files (executable or not), both symbolic links or
// both submodules.
bool modes_of_same_kind(uint32_t left, uint32_t right);

// git's tree order: byte-wise, where a tree's name continues with "/" and a non-tree's name ends lowest.
// Negative, zero or positive.
int compare_tree_order(std::string_view left, bool left_is_tree, std::string_view right, bool right_is_tree);

// The entry at the cursor, moving past it; absent at the end of the tree's bytes. The mode is read as git
// reads it (octal, through canonical_mode). Errors name the fault, never the bytes: "read file mode",
// "malformed mode in tree entry", "advance whitespace", "find end of file name", "advance \\0",
// "find end tree-ish".
Result<std::optional<TreeEntry>> parse_tree_entry(::parsing::ByteCursor& cursor);

// Appends the changes between two trees below path (empty at the top) to changes. Unchanged subtrees are
// not read. On failure the records already appended stay.
Result<void> walk_tree_recursive(const ObjectDb& db, Inflater& inflater, const TreeObject& old_tree,
                                 const TreeObject& new_tree, std::string& path,
                                 std::vector<FileChange>& changes);

// Appends an Added (Deleted) record for a non-tree entry, or for every non-tree entry below a tree entry in
// tree order, depth first. path is the entry's parent directory and is restored afterwards.
Result<void> emit_added_subtree(const ObjectDb& db, Inflater& inflater, const TreeEntry& entry,
                                std::string& path, std::vector<FileChange>& changes);
Result<void> emit_deleted_subtree(const ObjectDb& db, Inflater& inflater, const TreeEntry& entry,
                                  std::string& path, std::vector<FileChange>& changes);

// One entry of a recursive listing, with its full path.
struct ListedEntry {
    std::string path;
    ObjectId id;
    uint32_t mode = 0;
};

// Every entry below a tree, trees included, each tree before its contents, in tree order: the listing of
// git's "ls-tree -r -t". Submodules are listed but not entered.
Result<std::vector<ListedEntry>> list_tree_recursive(const ObjectDb& db, Inflater& inflater,
                                                     const TreeObject& tree);

} // namespace object_db::tree

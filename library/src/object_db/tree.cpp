/*
 * Resolves ids to tree or blob bytes, and turns tree bytes into entries, recursive listings and
 * lists of changes. The walks pull entries one at a time from a cursor with parse_tree_entry and
 * load each subtree by id when they reach it. They build full paths in one shared buffer: each
 * open level remembers the length of its own path, and the buffer is cut back to that before the
 * next name is appended. Entry names are views into tree bytes, so a level's bytes must stay in
 * place until its entries are used up. The first error ends a walk.
 */
#include "object_db/tree.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include <fmt/format.h>

#include "object_db/object/parsing.h"
#include "utils.h"

namespace object_db {

const std::string& FileChange::path() const {
    // The lambda spells out its reference return type because a deduced one would drop the
    // reference, leaving path() to return a reference to a temporary.
    return std::visit(
        [](const auto& change) -> const std::string& {
            // Rename has no member called path, so the choice is made at compile time; a plain if
            // would have to compile both branches for every alternative.
            if constexpr (std::is_same_v<std::decay_t<decltype(change)>, Rename>)
                return change.new_path;
            else
                return change.path;
        },
        value);
}

ObjectId empty_tree_id() {
    static const ObjectId id = *ObjectId::from_hex("4b825dc642cb6eb9a060e54bf8d69288fbee4904");
    return id;
}

Result<PeeledTree> peel_to_tree_id(const ObjectDb& db, const ObjectId& id, Inflater& inflater) {
    BT_ASSIGN_OR_RETURN(std::optional<RawObject> object, find_object(db, id, inflater));
    if (!object) {
        // The database is asked first, so this fallback serves only an empty tree that is not
        // stored.
        if (id == empty_tree_id())
            return PeeledTree{id, TreeObject{id, ObjectKind::Tree, {}}};
        return std::unexpected(find_obj_error(id));
    }
    switch (object->kind) {
    case ObjectKind::Tree:
        // The bytes were needed to learn the kind, so they are handed on and peel_to_tree does not
        // read the object twice.
        return PeeledTree{id, TreeObject{id, ObjectKind::Tree, std::move(object->data)}};
    case ObjectKind::Blob:
    case ObjectKind::Tag:
        return std::unexpected(Error::format("Invalid object kind {} {}", id.to_hex(), object->kind));
    case ObjectKind::Commit:
        break;
    }

    ::parsing::ByteCursor cursor{object->data, 0};
    // Only a commit gets this far. The cursor borrows object->data, which lives until the function
    // returns. A header that fails to parse and one that is absent are separate outcomes, and both
    // end as errors.
    BT_ASSIGN_OR_RETURN(const std::optional<ObjectId> tree_id,
                        add_context(object::parsing::parse_header_oid(cursor, "tree "), "parse tree header"));
    if (!tree_id)
        return std::unexpected(Error("parse tree header"));
    // The commit's tree has not been looked up here; the absent tree tells the caller that only
    // the id is known.
    return PeeledTree{*tree_id, std::nullopt};
}

Result<TreeObject> peel_to_tree(const ObjectDb& db, const ObjectId& id, Inflater& inflater) {
    BT_ASSIGN_OR_RETURN(PeeledTree peeled, peel_to_tree_id(db, id, inflater));
    if (peeled.tree)
        return std::move(*peeled.tree);
    BT_ASSIGN_OR_RETURN(std::optional<RawObject> tree_obj, find_object(db, peeled.id, inflater));
    if (!tree_obj)
        return std::unexpected(find_obj_error(peeled.id));
    // The id came from a commit's text, so nothing yet shows that it names a tree; the kind is
    // checked before the bytes are treated as entries.
    if (tree_obj->kind != ObjectKind::Tree)
        return std::unexpected(mismatch_error("Condition failed: `tree_obj.kind == ObjectKind::Tree`",
                                              tree_obj->kind, ObjectKind::Tree));
    return TreeObject{peeled.id, ObjectKind::Tree, std::move(tree_obj->data)};
}

Result<std::string> read_blob(const ObjectDb& db, const ObjectId& id, Inflater& inflater) {
    BT_ASSIGN_OR_RETURN(std::optional<RawObject> object, find_object(db, id, inflater));
    if (!object)
        return std::unexpected(find_obj_error(id));
    if (object->kind != ObjectKind::Blob)
        return std::unexpected(Error::format("{} is not a blob", id.to_hex()));
    return std::move(object->data);
}

} // namespace object_db

namespace object_db::tree {

namespace {

constexpr std::string_view kKindMismatch = "Condition failed: `self.kind == ObjectKind::Tree`";

Result<void> require_tree(const TreeObject& tree) {
    if (tree.kind != ObjectKind::Tree)
        return std::unexpected(mismatch_error(kKindMismatch, tree.kind, ObjectKind::Tree));
    return {};
}

// Appends a path component to a path buffer, with "/" unless the buffer is empty.
void append_component(std::string& path, std::string_view name) {
    if (!path.empty())
        path += '/';
    path += name;
}

// Cuts a path buffer back to its size at construction when it goes, whichever way a walk ends.
class PathRestore {
public:
    explicit PathRestore(std::string& path)
        : path_(path)
        , size_(path.size()) {}
    // The walks cut the buffer only to lengths of open levels, none shorter than the starting
    // path, so this resize shrinks or does nothing and never pads.
    ~PathRestore() { path_.resize(size_); }
    PathRestore(const PathRestore&) = delete;
    PathRestore& operator=(const PathRestore&) = delete;

private:
    std::string& path_;
    size_t size_;
};

Result<TreeObject> read_subtree(const ObjectDb& db, Inflater& inflater, const ObjectId& id) {
    BT_ASSIGN_OR_RETURN(TreeObject tree, peel_to_tree(db, id, inflater));
    BT_TRY(require_tree(tree));
    return tree;
}

// The walks keep their open trees on an explicit stack rather than the call stack, so that however deeply
// a repository nests its trees they cannot exhaust the thread's stack. A std::deque never moves its
// elements, so cursors and entry names stay valid into the trees they borrow from.
struct OpenTree {
    std::string owned; // the bytes of a subtree; empty for a tree borrowed from the caller
    ::parsing::ByteCursor cursor;
    size_t path_size; // the length of the tree's own path in the buffer
};

void open_tree(std::deque<OpenTree>& stack, TreeObject tree, size_t path_size) {
    // The cursor is set only once the string is in the deque. A short string can hold its
    // characters inside the object itself, so a view taken before the move could point at the
    // string left behind.
    OpenTree& open = stack.emplace_back(OpenTree{std::move(tree.data), {}, path_size});
    open.cursor = ::parsing::ByteCursor{open.owned, 0};
}

// Gives one record for a non-tree entry, else walks the subtree depth first. With path "src" and a
// tree "lib" holding "a.c" and a tree "b" with "c.h", the records are src/lib/a.c and
// src/lib/b/c.h.
Result<void> emit_subtree(const ObjectDb& db, Inflater& inflater, const TreeEntry& entry, std::string& path,
                          bool added, std::vector<FileChange>& changes) {
    // Taken before the entry's name is appended, so that the early returns inside the macros also
    // leave the caller with the parent's path.
    const PathRestore restore(path);
    const auto emit = [&](const TreeEntry& file) {
        if (added)
            changes.emplace_back(FileChange::Added{path, file.id, file.mode});
        else
            changes.emplace_back(FileChange::Deleted{path, file.id, file.mode});
    };
    append_component(path, entry.name);
    if (!entry.is_tree()) {
        emit(entry);
        return {};
    }
    std::deque<OpenTree> stack;
    BT_ASSIGN_OR_RETURN(TreeObject root, read_subtree(db, inflater, entry.id));
    open_tree(stack, std::move(root), path.size());
    while (!stack.empty()) {
        OpenTree& top = stack.back();
        BT_ASSIGN_OR_RETURN(const std::optional<TreeEntry> child, parse_tree_entry(top.cursor));
        if (!child) {
            stack.pop_back();
            continue;
        }
        // Drops what the previous sibling left: at a level whose path is "src" (length 3),
        // "src/b/c.h" is cut to "src" before "/d" goes on.
        path.resize(top.path_size);
        append_component(path, child->name);
        // A submodule is not a tree either, so it gets a record and its id is never looked up.
        if (!child->is_tree()) {
            emit(*child);
            continue;
        }
        BT_ASSIGN_OR_RETURN(TreeObject subtree, read_subtree(db, inflater, child->id));
        open_tree(stack, std::move(subtree), path.size());
    }
    return {};
}

// Two trees of one path being compared, with the next unconsumed entry of each side. Subtrees are owned
// here; the two trees the walk starts from stay with the caller and are only borrowed.
struct OpenPair {
    std::string old_owned, new_owned;
    ::parsing::ByteCursor old_cursor, new_cursor;
    // Each entry is one step ahead: its cursor already stands past it, and an absent entry means
    // that side is used up.
    std::optional<TreeEntry> old_entry, new_entry;
    size_t path_size;
};

Result<void> start_pair(OpenPair& pair, std::string_view old_bytes, std::string_view new_bytes) {
    pair.old_cursor = ::parsing::ByteCursor{old_bytes, 0};
    pair.new_cursor = ::parsing::ByteCursor{new_bytes, 0};
    BT_ASSIGN_OR_RETURN(pair.old_entry, parse_tree_entry(pair.old_cursor));
    BT_ASSIGN_OR_RETURN(pair.new_entry, parse_tree_entry(pair.new_cursor));
    return {};
}

// A pair over trees that outlive the walk.
Result<void> open_borrowed_pair(std::deque<OpenPair>& stack, const TreeObject& old_tree,
                                const TreeObject& new_tree, size_t path_size) {
    BT_TRY(require_tree(old_tree));
    BT_TRY(require_tree(new_tree));
    OpenPair& pair = stack.emplace_back(OpenPair{{}, {}, {}, {}, {}, {}, path_size});
    return start_pair(pair, old_tree.data, new_tree.data);
}

Result<void> open_owned_pair(std::deque<OpenPair>& stack, TreeObject old_tree, TreeObject new_tree,
                             size_t path_size) {
    BT_TRY(require_tree(old_tree));
    BT_TRY(require_tree(new_tree));
    OpenPair& pair = stack.emplace_back(
        OpenPair{std::move(old_tree.data), std::move(new_tree.data), {}, {}, {}, {}, path_size});
    // The views are taken from the strings now in the deque, not from the parameters, whose bytes
    // were moved away and which end with this call.
    return start_pair(pair, pair.old_owned, pair.new_owned);
}

// Expects modes that have been through canonical_mode, as parsed entries have; a raw 0100664 would
// not count as a regular file.
bool is_regular_file(uint32_t mode) {
    return mode == kModeFile || mode == kModeExecutable;
}

} // namespace

uint32_t canonical_mode(uint32_t mode) {
    // The mask keeps the file type bits. 0100664 leaves 0100000 and lacks the 0100 bit, so it
    // becomes kModeFile; 0100744 has that bit and becomes kModeExecutable. A mode of 0 falls to
    // the default.
    switch (mode & 0170000) {
    case 0100000:
        return (mode & 0100) ? kModeExecutable : kModeFile;
    case 0120000:
        return kModeSymlink;
    case 0040000:
        return kModeTree;
    default:
        return kModeGitlink;
    }
}

bool modes_of_same_kind(uint32_t left, uint32_t right) {
    // Two tree modes give false; walk_tree_recursive deals with trees before it asks.
    return (is_regular_file(left) && is_regular_file(right)) ||
           (left == right && (left == kModeSymlink || left == kModeGitlink));
}

// For a tree "foo" and a file "foo.txt" the common part is equal, then "/" (47) meets "." (46), so
// the file comes first. A file "foo" against a tree "foo" compares -1 with 47, so the two never
// pair up, and the walk reports a deletion and additions.
int compare_tree_order(std::string_view left, bool left_is_tree, std::string_view right, bool right_is_tree) {
    const size_t common = std::min(left.size(), right.size());
    // An empty view may hold a null pointer, which memcmp must not be given even for a length of
    // zero.
    if (common > 0) {
        const int bytes = std::memcmp(left.data(), right.data(), common);
        if (bytes != 0)
            return bytes;
    }
    // Past the common part a tree's name goes on with "/", a non-tree's name ends below every byte.
    const auto next = [common](std::string_view name, bool is_tree) {
        // Read as unsigned to agree with memcmp; a signed 0xFF would be -1 and tie with the end of
        // a non-tree's name.
        if (name.size() > common)
            return int(static_cast<unsigned char>(name[common]));
        return is_tree ? int('/') : -1;
    };
    const int left_next = next(left, left_is_tree);
    const int right_next = next(right, right_is_tree);
    return (left_next > right_next) - (left_next < right_next);
}

// An entry is octal digits, a space, the name, a zero byte and the raw id. In "100644 a" the
// digits end at 6, the name starts at 7, the zero byte is at 8 and the id starts at 9. The cursor
// is written only on success, so after an error it still stands at the start of the faulty entry.
Result<std::optional<TreeEntry>> parse_tree_entry(::parsing::ByteCursor& cursor) {
    const std::string_view bytes = cursor.bytes;
    if (cursor.at_end())
        return std::nullopt;
    const size_t start = cursor.position;
    size_t position = start;
    // The mode is octal, as git reads it: unsigned 32-bit arithmetic, so that an overlong mode wraps the
    // same way.
    uint32_t mode = 0;
    while (position < bytes.size() && bytes[position] >= '0' && bytes[position] <= '7')
        mode = (mode << 3) + static_cast<uint32_t>(bytes[position++] - '0');
    if (position == start)
        return std::unexpected(Error("read file mode"));
    if (position < bytes.size() && (bytes[position] == '8' || bytes[position] == '9'))
        return std::unexpected(Error("malformed mode in tree entry"));

    TreeEntry entry;
    entry.mode = canonical_mode(mode);

    if (position >= bytes.size() || bytes[position] != ' ')
        return std::unexpected(Error("advance whitespace"));
    ++position;
    if (position >= bytes.size())
        return std::unexpected(Error("find end of file name"));
    // The search starts at the name's first byte, so an empty name is accepted.
    const size_t zero = bytes.find('\0', position);
    if (zero == std::string_view::npos)
        return std::unexpected(Error("advance \\0"));
    entry.name = bytes.substr(position, zero - position);
    // The zero byte lies inside the bytes, so zero + 1 is at most their size and the subtraction
    // cannot wrap.
    if (bytes.size() - (zero + 1) < ObjectId::kSize)
        return std::unexpected(Error("find end tree-ish"));
    entry.id = ObjectId::from_bytes(reinterpret_cast<const uint8_t*>(bytes.data() + zero + 1));
    cursor.position = zero + 1 + ObjectId::kSize;
    return entry;
}

// Merges the two sorted entry lists level by level. With old entries a, c and new entries a, b,
// the a's pair up, b sorts before c and is added, and c, left alone, is deleted.
Result<void> walk_tree_recursive(const ObjectDb& db, Inflater& inflater, const TreeObject& old_tree,
                                 const TreeObject& new_tree, std::string& path,
                                 std::vector<FileChange>& changes) {
    const PathRestore restore(path);
    std::deque<OpenPair> stack;
    BT_TRY(open_borrowed_pair(stack, old_tree, new_tree, path.size()));
    while (!stack.empty()) {
        OpenPair& top = stack.back();
        if (!top.old_entry && !top.new_entry) {
            stack.pop_back();
            continue;
        }
        path.resize(top.path_size);
        // Once one side is used up, the rest of the other counts as lower, so it drains as
        // deletions or additions.
        const int order = !top.new_entry ? -1
                          : !top.old_entry
                              ? 1
                              : compare_tree_order(top.old_entry->name, top.old_entry->is_tree(),
                                                   top.new_entry->name, top.new_entry->is_tree());
        if (order < 0) {
            // The entry is emitted before its slot is refilled, since the next parse overwrites
            // it.
            BT_TRY(emit_subtree(db, inflater, *top.old_entry, path, false, changes));
            BT_ASSIGN_OR_RETURN(top.old_entry, parse_tree_entry(top.old_cursor));
            continue;
        }
        if (order > 0) {
            BT_TRY(emit_subtree(db, inflater, *top.new_entry, path, true, changes));
            BT_ASSIGN_OR_RETURN(top.new_entry, parse_tree_entry(top.new_cursor));
            continue;
        }
        // Equal names: both trees or both not. Unchanged entries (and so unchanged subtrees) are passed over.
        const TreeEntry old_entry = *top.old_entry;
        // Copied because both slots are refilled next. The names stay valid, as they point into
        // the level's bytes and not into the slots. Refilling before a subtree is pushed lets this
        // level resume at the following entry.
        const TreeEntry new_entry = *top.new_entry;
        BT_ASSIGN_OR_RETURN(top.old_entry, parse_tree_entry(top.old_cursor));
        BT_ASSIGN_OR_RETURN(top.new_entry, parse_tree_entry(top.new_cursor));
        // The id alone is not enough: a file that only became executable keeps its id and must
        // still be reported.
        if (old_entry.id == new_entry.id && old_entry.mode == new_entry.mode)
            continue;
        append_component(path, old_entry.name);
        if (old_entry.is_tree()) {
            BT_ASSIGN_OR_RETURN(TreeObject old_subtree, peel_to_tree(db, old_entry.id, inflater));
            BT_ASSIGN_OR_RETURN(TreeObject new_subtree, peel_to_tree(db, new_entry.id, inflater));
            // The new pair goes on top of the stack, so changes below this directory are appended
            // before those of its later siblings.
            BT_TRY(open_owned_pair(stack, std::move(old_subtree), std::move(new_subtree), path.size()));
        } else if (modes_of_same_kind(old_entry.mode, new_entry.mode)) {
            changes.emplace_back(
                FileChange::Modified{path, old_entry.id, old_entry.mode, new_entry.id, new_entry.mode});
        } else {
            changes.emplace_back(
                FileChange::TypeChanged{path, old_entry.id, old_entry.mode, new_entry.id, new_entry.mode});
        }
    }
    return {};
}

Result<void> emit_added_subtree(const ObjectDb& db, Inflater& inflater, const TreeEntry& entry,
                                std::string& path, std::vector<FileChange>& changes) {
    return emit_subtree(db, inflater, entry, path, true, changes);
}

Result<void> emit_deleted_subtree(const ObjectDb& db, Inflater& inflater, const TreeEntry& entry,
                                  std::string& path, std::vector<FileChange>& changes) {
    return emit_subtree(db, inflater, entry, path, false, changes);
}

Result<std::vector<ListedEntry>> list_tree_recursive(const ObjectDb& db, Inflater& inflater,
                                                     const TreeObject& tree) {
    BT_TRY(require_tree(tree));
    std::vector<ListedEntry> entries;
    std::string path;
    std::deque<OpenTree> stack;
    // The bottom level reads the caller's bytes in place, where open_tree would need a copy of
    // them; tree must therefore outlive the loop.
    stack.push_back(OpenTree{{}, ::parsing::ByteCursor{tree.data, 0}, 0});
    while (!stack.empty()) {
        OpenTree& top = stack.back();
        BT_ASSIGN_OR_RETURN(const std::optional<TreeEntry> entry, parse_tree_entry(top.cursor));
        if (!entry) {
            stack.pop_back();
            continue;
        }
        path.resize(top.path_size);
        append_component(path, entry->name);
        // The path is copied into the record because the buffer is rewritten for the next entry.
        entries.push_back({path, entry->id, entry->mode});
        if (!entry->is_tree())
            continue;
        // An error here drops the whole listing, as entries is local, whereas walk_tree_recursive
        // leaves its partial results with the caller.
        BT_ASSIGN_OR_RETURN(TreeObject subtree, read_subtree(db, inflater, entry->id));
        open_tree(stack, std::move(subtree), path.size());
    }
    return entries;
}

} // namespace object_db::tree

#include "object_db/tree.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "object_db/object/parsing.h"
#include "utils.h"

namespace object_db {

const std::string& FileChange::path() const {
    return std::visit(
        [](const auto& change) -> const std::string& {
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

Result<TreeObject> peel_to_tree(const ObjectDb& db, const ObjectId& id, Inflater& inflater) {
    BT_ASSIGN_OR_RETURN(std::optional<RawObject> object, find_object(db, id, inflater));
    if (!object) {
        if (id == empty_tree_id())
            return TreeObject{id, ObjectKind::Tree, {}};
        return std::unexpected(find_obj_error(id));
    }
    switch (object->kind) {
    case ObjectKind::Tree:
        return TreeObject{id, ObjectKind::Tree, std::move(object->data)};
    case ObjectKind::Blob:
    case ObjectKind::Tag:
        return std::unexpected(Error::format("Invalid object kind {} {}", id.to_hex(), object->kind));
    case ObjectKind::Commit:
        break;
    }

    ::parsing::ByteCursor cursor{object->data, 0};
    BT_ASSIGN_OR_RETURN(const std::optional<ObjectId> tree_id,
                        add_context(object::parsing::parse_header_oid(cursor, "tree "), "parse tree header"));
    if (!tree_id)
        return std::unexpected(Error("parse tree header"));
    BT_ASSIGN_OR_RETURN(std::optional<RawObject> tree_obj, find_object(db, *tree_id, inflater));
    if (!tree_obj)
        return std::unexpected(find_obj_error(*tree_id));
    if (tree_obj->kind != ObjectKind::Tree)
        return std::unexpected(mismatch_error("Condition failed: `tree_obj.kind == ObjectKind::Tree`",
                                              tree_obj->kind, ObjectKind::Tree));
    return TreeObject{*tree_id, ObjectKind::Tree, std::move(tree_obj->data)};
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

// Appends a path component, with "/" unless the path is empty, and cuts it off again when it goes.
class PathComponent {
public:
    PathComponent(std::string& path, std::string_view name)
        : path_(path)
        , saved_size_(path.size()) {
        if (!path.empty())
            path += '/';
        path += name;
    }
    ~PathComponent() { path_.resize(saved_size_); }
    PathComponent(const PathComponent&) = delete;
    PathComponent& operator=(const PathComponent&) = delete;

private:
    std::string& path_;
    size_t saved_size_;
};

Error too_deep(const std::string& path) {
    return Error::format("tree depth exceeds {} at '{}'", kMaxTreeDepth, utils::display_utf8_or_marker(path));
}

// The walks share one database, inflater and output list; depth counts the trees entered.
struct Walker {
    const ObjectDb& db;
    Inflater& inflater;
    std::vector<FileChange>& changes;

    Result<TreeObject> subtree(const ObjectId& id) {
        BT_ASSIGN_OR_RETURN(TreeObject tree, peel_to_tree(db, id, inflater));
        BT_TRY(require_tree(tree));
        return tree;
    }

    Result<void> emit_subtree(const TreeEntry& entry, std::string& path, bool added, size_t depth) {
        const PathComponent component(path, entry.name);
        if (!entry.is_tree()) {
            if (added)
                changes.emplace_back(FileChange::Added{path, entry.id, entry.mode});
            else
                changes.emplace_back(FileChange::Deleted{path, entry.id, entry.mode});
            return {};
        }
        if (depth >= kMaxTreeDepth)
            return std::unexpected(too_deep(path));
        BT_ASSIGN_OR_RETURN(const TreeObject tree, subtree(entry.id));
        ::parsing::ByteCursor cursor{tree.data, 0};
        for (;;) {
            BT_ASSIGN_OR_RETURN(const std::optional<TreeEntry> child, parse_tree_entry(cursor));
            if (!child)
                return {};
            BT_TRY(emit_subtree(*child, path, added, depth + 1));
        }
    }

    Result<void> walk(const TreeObject& old_tree, const TreeObject& new_tree, std::string& path,
                      size_t depth) {
        BT_TRY(require_tree(old_tree));
        BT_TRY(require_tree(new_tree));
        ::parsing::ByteCursor old_cursor{old_tree.data, 0};
        ::parsing::ByteCursor new_cursor{new_tree.data, 0};
        BT_ASSIGN_OR_RETURN(std::optional<TreeEntry> old_entry, parse_tree_entry(old_cursor));
        BT_ASSIGN_OR_RETURN(std::optional<TreeEntry> new_entry, parse_tree_entry(new_cursor));
        while (old_entry || new_entry) {
            const int order = !new_entry   ? -1
                              : !old_entry ? 1
                                           : compare_tree_order(old_entry->name, old_entry->is_tree(),
                                                                new_entry->name, new_entry->is_tree());
            if (order < 0) {
                BT_TRY(emit_subtree(*old_entry, path, false, depth));
                BT_ASSIGN_OR_RETURN(old_entry, parse_tree_entry(old_cursor));
                continue;
            }
            if (order > 0) {
                BT_TRY(emit_subtree(*new_entry, path, true, depth));
                BT_ASSIGN_OR_RETURN(new_entry, parse_tree_entry(new_cursor));
                continue;
            }
            if (old_entry->id != new_entry->id || old_entry->mode != new_entry->mode)
                BT_TRY(compare_entries(*old_entry, *new_entry, path, depth));
            BT_ASSIGN_OR_RETURN(old_entry, parse_tree_entry(old_cursor));
            BT_ASSIGN_OR_RETURN(new_entry, parse_tree_entry(new_cursor));
        }
        return {};
    }

    // Two different entries of the same name, both trees or both not.
    Result<void> compare_entries(const TreeEntry& old_entry, const TreeEntry& new_entry, std::string& path,
                                 size_t depth) {
        const PathComponent component(path, old_entry.name);
        if (old_entry.is_tree()) {
            if (depth >= kMaxTreeDepth)
                return std::unexpected(too_deep(path));
            BT_ASSIGN_OR_RETURN(const TreeObject old_tree, peel_to_tree(db, old_entry.id, inflater));
            BT_ASSIGN_OR_RETURN(const TreeObject new_tree, peel_to_tree(db, new_entry.id, inflater));
            return walk(old_tree, new_tree, path, depth + 1);
        }
        if (modes_of_same_kind(old_entry.mode, new_entry.mode))
            changes.emplace_back(
                FileChange::Modified{path, old_entry.id, old_entry.mode, new_entry.id, new_entry.mode});
        else
            changes.emplace_back(
                FileChange::TypeChanged{path, old_entry.id, old_entry.mode, new_entry.id, new_entry.mode});
        return {};
    }
};

Result<void> list_into(const ObjectDb& db, Inflater& inflater, const TreeObject& tree, std::string& path,
                       size_t depth, std::vector<ListedEntry>& entries) {
    BT_TRY(require_tree(tree));
    ::parsing::ByteCursor cursor{tree.data, 0};
    for (;;) {
        BT_ASSIGN_OR_RETURN(const std::optional<TreeEntry> entry, parse_tree_entry(cursor));
        if (!entry)
            return {};
        const PathComponent component(path, entry->name);
        entries.push_back({path, entry->id, entry->mode});
        if (!entry->is_tree())
            continue;
        if (depth >= kMaxTreeDepth)
            return std::unexpected(too_deep(path));
        BT_ASSIGN_OR_RETURN(const TreeObject subtree, peel_to_tree(db, entry->id, inflater));
        BT_TRY(list_into(db, inflater, subtree, path, depth + 1, entries));
    }
}

bool is_regular_file(uint32_t mode) {
    return mode == kModeFile || mode == kModeExecutable;
}

} // namespace

bool modes_of_same_kind(uint32_t left, uint32_t right) {
    return (is_regular_file(left) && is_regular_file(right)) ||
           (left == right && (left == kModeSymlink || left == kModeGitlink));
}

int compare_tree_order(std::string_view left, bool left_is_tree, std::string_view right, bool right_is_tree) {
    const size_t common = std::min(left.size(), right.size());
    if (common > 0) {
        const int bytes = std::memcmp(left.data(), right.data(), common);
        if (bytes != 0)
            return bytes;
    }
    // Past the common part a tree's name goes on with "/", a non-tree's name ends below every byte.
    const auto next = [common](std::string_view name, bool is_tree) {
        if (name.size() > common)
            return int(static_cast<unsigned char>(name[common]));
        return is_tree ? int('/') : -1;
    };
    const int left_next = next(left, left_is_tree);
    const int right_next = next(right, right_is_tree);
    return (left_next > right_next) - (left_next < right_next);
}

Result<std::optional<TreeEntry>> parse_tree_entry(::parsing::ByteCursor& cursor) {
    const std::string_view bytes = cursor.bytes;
    if (cursor.at_end())
        return std::nullopt;
    const size_t start = cursor.position;
    size_t position = start;
    while (position < bytes.size() && bytes[position] >= '0' && bytes[position] <= '9')
        ++position;
    if (position == start)
        return std::unexpected(Error("read file mode"));

    const std::string_view digits = bytes.substr(start, position - start);
    TreeEntry entry;
    if (digits == "40000")
        entry.mode = kModeTree;
    else if (digits == "100644")
        entry.mode = kModeFile;
    else if (digits == "100755")
        entry.mode = kModeExecutable;
    else if (digits == "120000")
        entry.mode = kModeSymlink;
    else if (digits == "160000")
        entry.mode = kModeGitlink;
    else
        return std::unexpected(
            Error::format("parse entry kind in line\n{}", ::parsing::display_bytes(cursor)));

    if (position >= bytes.size() || bytes[position] != ' ')
        return std::unexpected(Error("advance whitespace"));
    ++position;
    if (position >= bytes.size())
        return std::unexpected(Error("find end of file name"));
    const size_t zero = bytes.find('\0', position);
    if (zero == std::string_view::npos)
        return std::unexpected(Error("advance \\0"));
    entry.name = bytes.substr(position, zero - position);
    if (bytes.size() - (zero + 1) < ObjectId::kSize)
        return std::unexpected(Error("find end tree-ish"));
    entry.id = ObjectId::from_bytes(reinterpret_cast<const uint8_t*>(bytes.data() + zero + 1));
    cursor.position = zero + 1 + ObjectId::kSize;
    return entry;
}

Result<void> walk_tree_recursive(const ObjectDb& db, Inflater& inflater, const TreeObject& old_tree,
                                 const TreeObject& new_tree, std::string& path,
                                 std::vector<FileChange>& changes) {
    Walker walker{db, inflater, changes};
    return walker.walk(old_tree, new_tree, path, 0);
}

Result<void> emit_added_subtree(const ObjectDb& db, Inflater& inflater, const TreeEntry& entry,
                                std::string& path, std::vector<FileChange>& changes) {
    Walker walker{db, inflater, changes};
    return walker.emit_subtree(entry, path, true, 0);
}

Result<void> emit_deleted_subtree(const ObjectDb& db, Inflater& inflater, const TreeEntry& entry,
                                  std::string& path, std::vector<FileChange>& changes) {
    Walker walker{db, inflater, changes};
    return walker.emit_subtree(entry, path, false, 0);
}

Result<std::vector<ListedEntry>> list_tree_recursive(const ObjectDb& db, Inflater& inflater,
                                                     const TreeObject& tree) {
    std::vector<ListedEntry> entries;
    std::string path;
    BT_TRY(list_into(db, inflater, tree, path, 0, entries));
    return entries;
}

} // namespace object_db::tree

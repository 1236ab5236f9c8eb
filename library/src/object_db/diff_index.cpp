#include "object_db/diff_index.h"

#include <algorithm>
#include <unordered_map>

#include "object_db/packed_batch.h"
#include "parsing/parsing.h"

namespace object_db::diff_index {

namespace {

using tree::kModeExecutable;
using tree::kModeFile;
using tree::kModeGitlink;
using tree::kModeSymlink;
using tree::kModeTree;

constexpr std::string_view kKindMismatch = "Condition failed: `self.kind == ObjectKind::Tree`";

// Deeper trees than this are refused rather than risk the caller's stack; no real checkout comes near it.
constexpr size_t kMaxTreeDepth = 2048;
// Trees read ahead of the walk at most, some 250 bytes each while they wait: beyond them the walk reads the
// rest itself, so that a tree of a million folders does not hold them all at once.
constexpr size_t kMaxTreesAhead = size_t(1) << 17;

// A subtree read ahead of the walk, with the number of places in the tree that still open it.
struct TreeAhead {
    std::string data;
    size_t opens = 0;
};
using TreesAhead = std::unordered_map<ObjectId, TreeAhead>;

struct Walk {
    const ObjectDb& db;
    Inflater& inflater;
    const index::Index& index;
    bool early_exit;
    const utils::CancelFlag& cancel;
    size_t position = 0;
    std::vector<FileChange> changes;
    TreesAhead ahead;

    bool done() const { return early_exit && !changes.empty(); }
    std::string_view path_at(size_t i) const { return index::entry_path(index, index.entries[i]); }
    size_t size() const { return index.entries.size(); }
};

Result<TreeObject> peel_checked(Walk& walk, const ObjectId& id) {
    if (const auto found = walk.ahead.find(id); found != walk.ahead.end()) {
        TreeObject tree{id, ObjectKind::Tree, {}};
        if (--found->second.opens > 0) {
            tree.data = found->second.data;
        } else {
            tree.data = std::move(found->second.data);
            walk.ahead.erase(found);
        }
        return tree;
    }
    BT_ASSIGN_OR_RETURN(TreeObject tree, peel_to_tree(walk.db, id, walk.inflater));
    if (tree.kind != ObjectKind::Tree)
        return std::unexpected(mismatch_error(kKindMismatch, tree.kind, ObjectKind::Tree));
    return tree;
}

Result<void> emit_index_entry_added(Walk& walk, const index::IndexEntry& entry) {
    BT_TRY(walk.cancel.check());
    const std::string_view path = index::entry_path(walk.index, entry);
    if (entry.mode == kModeTree) {
        std::string_view dir = path;
        if (dir.ends_with('/'))
            dir.remove_suffix(1);
        BT_TRY(peel_checked(walk, entry.oid));
        const size_t slash = dir.rfind('/');
        std::string parent(slash == std::string_view::npos ? std::string_view() : dir.substr(0, slash));
        const tree::TreeEntry as_tree{slash == std::string_view::npos ? dir : dir.substr(slash + 1),
                                      entry.oid, kModeTree};
        return tree::emit_added_subtree(walk.db, walk.inflater, as_tree, parent, walk.changes);
    }
    if (entry.stage != 0 || entry.intent_to_add)
        return {};
    walk.changes.emplace_back(
        FileChange::Added{std::string(path), entry.oid, normalize_index_mode(entry.mode)});
    return {};
}

// Reports every entry from the current position whose path sorts before limit.
Result<void> emit_added_before(Walk& walk, std::string_view limit) {
    while (walk.position < walk.size() && walk.path_at(walk.position) < limit) {
        BT_TRY(emit_index_entry_added(walk, walk.index.entries[walk.position]));
        ++walk.position;
        if (walk.done())
            return {};
    }
    return {};
}

// Reads ahead the subtrees of tree that the walk will open, a level of the tree at a time (see
// packed_batch.h): all but those whose cache-tree node says they match the index, which the walk skips.
// What the walk opens and was not read here (a subtree whose node is right but whose count is not, a loose
// tree, an unreadable one) it reads itself; what it skips after all (a sparse index's folder) is only read
// for nothing.
void read_trees_ahead(Walk& walk, const TreeObject& tree, const std::vector<index::CacheTreeNode>* cache) {
    struct Open {
        ObjectId id;
        const std::vector<index::CacheTreeNode>* cache;
    };
    std::vector<Open> level;
    const auto add_subtrees = [&](std::string_view data, const std::vector<index::CacheTreeNode>* nodes) {
        ::parsing::ByteCursor cursor{data, 0};
        for (;;) {
            Result<std::optional<tree::TreeEntry>> parsed = tree::parse_tree_entry(cursor);
            if (!parsed || !*parsed)
                return;
            const tree::TreeEntry& entry = **parsed;
            if (!entry.is_tree())
                continue;
            const index::CacheTreeNode* child =
                nodes && walk.index.cache_tree
                    ? index::find_cache_tree_child(*walk.index.cache_tree, *nodes, entry.name)
                    : nullptr;
            if (child && child->oid && *child->oid == entry.id)
                continue;
            level.push_back(Open{entry.id, child ? &child->children : nullptr});
        }
    };
    add_subtrees(tree.data, cache);
    for (size_t depth = 0; !level.empty() && depth <= kMaxTreeDepth && !walk.cancel.is_canceled(); ++depth) {
        std::vector<ObjectId> ids;
        for (const Open& open : level) {
            if (walk.ahead.size() >= kMaxTreesAhead)
                break;
            if (const auto [found, added] = walk.ahead.try_emplace(open.id); added)
                ids.push_back(open.id);
        }
        std::vector<std::optional<RawObject>> read =
            packed_batch::read_packed_objects(walk.db, ids, walk.cancel).objects;
        for (size_t i = 0; i < ids.size(); ++i)
            if (read[i] && read[i]->kind == ObjectKind::Tree)
                walk.ahead[ids[i]].data = std::move(read[i]->data);
            else
                walk.ahead.erase(ids[i]);
        std::vector<Open> opened = std::move(level);
        level.clear();
        for (const Open& open : opened)
            if (const auto found = walk.ahead.find(open.id); found != walk.ahead.end()) {
                ++found->second.opens;
                add_subtrees(found->second.data, open.cache);
            }
        if (walk.ahead.size() >= kMaxTreesAhead)
            return;
    }
}

bool begins_with(std::string_view path, std::string_view dir) {
    return path.starts_with(dir);
}

// Whether the subtree below dir can be skipped by the cache tree's count of its entries; consumes them.
bool skip_by_cache_tree(Walk& walk, const index::CacheTreeNode& node, std::string_view dir) {
    const size_t start = walk.position;
    const auto count = static_cast<uint64_t>(node.entry_count);
    if (count == 0) {
        return start >= walk.size() || !begins_with(walk.path_at(start), dir);
    }
    if (start >= walk.size() || count > walk.size() - start)
        return false;
    const size_t last = start + count - 1;
    if (!begins_with(walk.path_at(start), dir) || !begins_with(walk.path_at(last), dir))
        return false;
    if (last + 1 < walk.size() && begins_with(walk.path_at(last + 1), dir))
        return false;
    walk.position = last + 1;
    return true;
}

Result<void> diff_tree_index_recursive(Walk& walk, const TreeObject& tree,
                                       const std::vector<index::CacheTreeNode>* cache_children,
                                       const std::string& prefix, size_t depth) {
    BT_TRY(walk.cancel.check());
    if (tree.kind != ObjectKind::Tree)
        return std::unexpected(mismatch_error(kKindMismatch, tree.kind, ObjectKind::Tree));
    if (depth > kMaxTreeDepth)
        return std::unexpected(Error::format("trees nested deeper than {} levels", kMaxTreeDepth));

    ::parsing::ByteCursor cursor{tree.data, 0};
    std::string full;
    for (;;) {
        BT_ASSIGN_OR_RETURN(std::optional<tree::TreeEntry> parsed, tree::parse_tree_entry(cursor));
        if (!parsed)
            return {};
        const tree::TreeEntry& entry = *parsed;
        full.assign(prefix);
        if (!full.empty())
            full.push_back('/');
        full.append(entry.name);

        if (!entry.is_tree()) {
            BT_TRY(emit_added_before(walk, full));
            if (walk.done())
                return {};
            bool conflict = false;
            const index::IndexEntry* staged = nullptr;
            while (walk.position < walk.size() && walk.path_at(walk.position) == full) {
                const index::IndexEntry& candidate = walk.index.entries[walk.position];
                if (candidate.stage != 0)
                    conflict = true;
                else if (!candidate.intent_to_add)
                    staged = &candidate;
                ++walk.position;
            }
            if (!staged) {
                if (!conflict)
                    walk.changes.emplace_back(FileChange::Deleted{full, entry.id, entry.mode});
            } else {
                const uint32_t mode = normalize_index_mode(staged->mode);
                if (entry.mode != mode || entry.id != staged->oid) {
                    if (tree::modes_of_same_kind(entry.mode, mode))
                        walk.changes.emplace_back(
                            FileChange::Modified{full, entry.id, entry.mode, staged->oid, mode});
                    else
                        walk.changes.emplace_back(
                            FileChange::TypeChanged{full, entry.id, entry.mode, staged->oid, mode});
                }
            }
            if (walk.done())
                return {};
            continue;
        }

        const std::string dir = full + "/";
        BT_TRY(emit_added_before(walk, dir));
        if (walk.done())
            return {};
        const index::CacheTreeNode* child = nullptr;
        if (cache_children && walk.index.cache_tree)
            child = index::find_cache_tree_child(*walk.index.cache_tree, *cache_children, entry.name);

        if (walk.position < walk.size()) {
            const index::IndexEntry& next = walk.index.entries[walk.position];
            if (next.mode == kModeTree && walk.path_at(walk.position) == dir) {
                ++walk.position;
                if (next.oid != entry.id) {
                    BT_ASSIGN_OR_RETURN(const TreeObject old_tree, peel_checked(walk, entry.id));
                    BT_ASSIGN_OR_RETURN(const TreeObject new_tree, peel_checked(walk, next.oid));
                    std::string path = full;
                    BT_TRY(tree::walk_tree_recursive(walk.db, walk.inflater, old_tree, new_tree, path,
                                                     walk.changes));
                }
                if (walk.done())
                    return {};
                continue;
            }
        }
        if (child && child->oid && *child->oid == entry.id && skip_by_cache_tree(walk, *child, dir))
            continue;
        BT_ASSIGN_OR_RETURN(const TreeObject subtree, peel_checked(walk, entry.id));
        BT_TRY(diff_tree_index_recursive(walk, subtree, child ? &child->children : nullptr, full, depth + 1));
        if (walk.done())
            return {};
    }
}

} // namespace

uint32_t normalize_index_mode(uint32_t mode) {
    switch (mode) {
    case kModeGitlink:
    case kModeSymlink:
    case kModeExecutable:
    case kModeTree:
        return mode;
    default:
        return kModeFile;
    }
}

Result<std::vector<FileChange>> diff_tree_to_index(const RepoPath& /*repo*/, const ObjectDb& db,
                                                   Inflater& inflater, const index::Index& index,
                                                   const std::optional<ObjectId>& tree_ish, bool early_exit,
                                                   const utils::CancelFlag& cancel) {
    Walk walk{db, inflater, index, early_exit, cancel, 0, {}, {}};
    if (!tree_ish) {
        for (; walk.position < walk.size() && !walk.done(); ++walk.position)
            BT_TRY(emit_index_entry_added(walk, index.entries[walk.position]));
        return std::move(walk.changes);
    }
    // An index whose cache of trees records HEAD's tree for all its entries matches it: the tree (a long
    // delta chain in a large pack) is not read at all then.
    BT_ASSIGN_OR_RETURN(PeeledTree peeled, peel_to_tree_id(db, *tree_ish, inflater));
    if (const auto& cache = index.cache_tree;
        cache && cache->oid && *cache->oid == peeled.id && cache->entry_count >= 0 &&
        static_cast<uint64_t>(cache->entry_count) == index.entries.size())
        return std::vector<FileChange>{};
    BT_ASSIGN_OR_RETURN(const TreeObject tree,
                        peeled.tree ? std::move(*peeled.tree) : peel_to_tree(db, peeled.id, inflater));
    if (!early_exit)
        read_trees_ahead(walk, tree, index.cache_tree ? &index.cache_tree->children : nullptr);
    BT_TRY(diff_tree_index_recursive(walk, tree, index.cache_tree ? &index.cache_tree->children : nullptr, "",
                                     0));
    while (walk.position < walk.size() && !walk.done()) {
        BT_TRY(emit_index_entry_added(walk, index.entries[walk.position]));
        ++walk.position;
    }
    return std::move(walk.changes);
}

} // namespace object_db::diff_index

#include "object_db/diff_index.h"

#include <algorithm>
#include <atomic>
#include <deque>

#include <tbb/parallel_for.h>

#include "late_release.h"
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
// A walk of at least so many trees read ahead is shared out: the subtrees of the first depth that holds at
// least kLeastSubtreesToShare of them are compared on the pool's threads, each on its own.
constexpr size_t kLeastTreesToShare = 1024;
constexpr size_t kLeastSubtreesToShare = 64;
// The delta bases kept by the reads of a shared-out subtree, which reads itself only the few trees that
// were not read ahead.
constexpr size_t kSubtreeDeltaBaseLimit = size_t(1) << 20;
constexpr size_t kNoDepth = SIZE_MAX;
// The trees of a level read ahead are listed for their subtrees so many to a task.
constexpr size_t kTreesListedPerTask = 512;

// A subtree read ahead of the walk. One that a single place of the tree opens is handed to the walk that
// opens it, which frees it once compared, so that the trees already compared do not wait beside the list
// of changes being made; one opened from several places stays until the walk ends. The map is not changed
// while the walks of shared-out subtrees read it side by side: only the one that takes a tree touches it.
struct TreeAhead {
    ObjectId id;
    uint32_t places = 0;
    std::atomic<bool> taken{false};
    // Not read as a tree: the entry is about to leave the map.
    bool unread = false;
    // Left the map: found no more, until the tree is added again.
    bool gone = false;
    std::string data;
};

// The trees read ahead by id: the entries in blocks, never moved (the walk keeps pointers to them), found
// through a table of their positions. A map of nodes took half as much again as the entries for the tens of
// thousands of trees of a large tree's deepest level.
class TreesAhead {
public:
    TreeAhead* find(const ObjectId& id) {
        if (slots_.empty())
            return nullptr;
        for (size_t slot = slot_of(id);; slot = (slot + 1) & (slots_.size() - 1)) {
            if (slots_[slot] == kEmpty)
                return nullptr;
            if (TreeAhead& entry = entries_[slots_[slot]]; entry.id == id)
                return entry.gone ? nullptr : &entry;
        }
    }
    // The entry of id, added empty unless it is in the map, and whether it was added.
    std::pair<TreeAhead*, bool> try_emplace(const ObjectId& id) {
        reserve(entries_.size() + 1);
        size_t slot = slot_of(id);
        for (; slots_[slot] != kEmpty; slot = (slot + 1) & (slots_.size() - 1)) {
            TreeAhead& entry = entries_[slots_[slot]];
            if (entry.id != id)
                continue;
            if (!entry.gone)
                return {&entry, false};
            entry.gone = false;
            entry.unread = false;
            entry.places = 0;
            entry.taken.store(false, std::memory_order_relaxed);
            entry.data.clear();
            ++size_;
            return {&entry, true};
        }
        slots_[slot] = static_cast<uint32_t>(entries_.size());
        TreeAhead& entry = entries_.emplace_back();
        entry.id = id;
        ++size_;
        return {&entry, true};
    }
    void erase(const ObjectId& id) {
        if (TreeAhead* entry = find(id)) {
            entry->gone = true;
            std::string().swap(entry->data);
            --size_;
        }
    }
    size_t size() const { return size_; }
    // Room for count entries in all, those that left the map included.
    void reserve(size_t count) {
        if (count * 2 <= slots_.size())
            return;
        size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        slots_.assign(capacity, kEmpty);
        for (size_t position = 0; position < entries_.size(); ++position) {
            size_t slot = slot_of(entries_[position].id);
            while (slots_[slot] != kEmpty)
                slot = (slot + 1) & (capacity - 1);
            slots_[slot] = static_cast<uint32_t>(position);
        }
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    size_t slot_of(const ObjectId& id) const { return std::hash<ObjectId>{}(id) & (slots_.size() - 1); }

    std::deque<TreeAhead> entries_;
    std::vector<uint32_t> slots_; // positions in entries_
    size_t size_ = 0;
};

struct Subtree;

struct Walk {
    const ObjectDb& db;
    Inflater& inflater;
    const index::Index& index;
    bool early_exit;
    const utils::CancelFlag& cancel;
    TreesAhead& ahead;
    // The index entries [position, end) are this walk's.
    size_t position = 0;
    size_t end = 0;
    std::vector<FileChange> changes;
    // The subtrees of this depth are not walked here but set aside in shared (see Subtree).
    size_t share_depth = kNoDepth;
    std::vector<Subtree>* shared = nullptr;
    // The paths of each depth's entry and folder at hand, kept from one tree to the next so that the walk
    // does not allocate them for every tree: a large tree has tens of thousands of folders. (A deque, so that
    // a depth's strings stay in place while deeper ones are added.)
    std::deque<std::pair<std::string, std::string>> paths{};

    std::pair<std::string, std::string>& paths_at(size_t depth) {
        while (paths.size() <= depth)
            paths.emplace_back();
        return paths[depth];
    }

    bool done() const { return early_exit && !changes.empty(); }
    std::string_view path_at(size_t i) const { return index::entry_path(index, index.entries[i]); }
    size_t size() const { return end; }
};

// A subtree set aside by the walk of the top of the tree and compared on its own with its index entries
// [position, end); its changes come after the first `after` changes of the top's walk.
struct Subtree {
    size_t after = 0;
    ObjectId id;
    const std::vector<index::CacheTreeNode>* cache = nullptr;
    std::string prefix;
    size_t depth = 0;
    size_t position = 0;
    size_t end = 0;
    Result<std::vector<FileChange>> changes;
};

// The bytes of the tree id read ahead, if they still are: those opened from one place are moved into taken.
const std::string* tree_read_ahead(const Walk& walk, const ObjectId& id, TreeObject& taken) {
    TreeAhead* found = walk.ahead.find(id);
    if (!found)
        return nullptr;
    TreeAhead& ahead = *found;
    if (ahead.places != 1)
        return &ahead.data;
    if (ahead.taken.exchange(true, std::memory_order_relaxed))
        return nullptr;
    taken = TreeObject{id, ObjectKind::Tree, std::move(ahead.data)};
    return &taken.data;
}

Result<TreeObject> peel_checked(const Walk& walk, const ObjectId& id) {
    TreeObject taken;
    if (const std::string* ahead = tree_read_ahead(walk, id, taken))
        return ahead == &taken.data ? std::move(taken) : TreeObject{id, ObjectKind::Tree, *ahead};
    BT_ASSIGN_OR_RETURN(TreeObject tree, peel_to_tree(walk.db, id, walk.inflater));
    if (tree.kind != ObjectKind::Tree)
        return std::unexpected(mismatch_error(kKindMismatch, tree.kind, ObjectKind::Tree));
    return tree;
}

// The bytes of the tree id as the walk opens it: those read ahead, or read now into read.
Result<std::string_view> open_tree(const Walk& walk, const ObjectId& id, TreeObject& read) {
    if (const std::string* ahead = tree_read_ahead(walk, id, read))
        return std::string_view(*ahead);
    BT_ASSIGN_OR_RETURN(read, peel_checked(walk, id));
    return std::string_view(read.data);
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
// What the walk opens and was not read here (a subtree whose node is right but whose count is not, an
// unreadable one) it reads itself; what it skips after all (a sparse index's folder) is only read for
// nothing. Returns how many places open a subtree at each depth below the top.
std::vector<size_t> read_trees_ahead(const Walk& walk, TreesAhead& ahead, std::string_view tree,
                                     const std::vector<index::CacheTreeNode>* cache) {
    struct Open {
        ObjectId id;
        const std::vector<index::CacheTreeNode>* cache;
    };
    std::vector<Open> level;
    const auto add_subtrees = [&](std::string_view data, const std::vector<index::CacheTreeNode>* nodes,
                                  std::vector<Open>& into) {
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
            into.push_back(Open{entry.id, child ? &child->children : nullptr});
        }
    };
    std::vector<size_t> counts;
    add_subtrees(tree, cache, level);
    for (size_t depth = 0; !level.empty() && depth <= kMaxTreeDepth && !walk.cancel.is_canceled(); ++depth) {
        // The trees new to the map (ids, and their entries in the same order) and the entry each place opens,
        // kept so that the level's tens of thousands of trees are not looked up in the map again.
        std::vector<ObjectId> ids;
        std::vector<TreeAhead*> fresh;
        std::vector<TreeAhead*> opened(level.size(), nullptr);
        ahead.reserve(std::min(ahead.size() + level.size(), kMaxTreesAhead));
        for (size_t place = 0; place < level.size(); ++place) {
            const ObjectId& id = level[place].id;
            if (ahead.size() >= kMaxTreesAhead) {
                opened[place] = ahead.find(id);
                continue;
            }
            const auto [found, added] = ahead.try_emplace(id);
            opened[place] = found;
            if (added) {
                ids.push_back(id);
                fresh.push_back(found);
            }
        }
        // The places' ids are in the map now: only their nodes of the cache of trees are kept through the
        // batch, a fourth of their size for the tens of thousands of places of a large tree's deepest level.
        std::vector<const std::vector<index::CacheTreeNode>*> caches(level.size());
        for (size_t place = 0; place < level.size(); ++place)
            caches[place] = level[place].cache;
        std::vector<Open>().swap(level);
        // Each tree goes into its entry as it is read, on the batch's threads.
        enum class Read : uint8_t { nothing, tree, other };
        std::vector<Read> read(ids.size(), Read::nothing);
        const auto take = [&](size_t i, RawObject object) {
            read[i] = object.kind == ObjectKind::Tree ? Read::tree : Read::other;
            if (read[i] == Read::tree)
                fresh[i]->data = std::move(object.data);
        };
        packed_batch::read_packed_objects(walk.db, ids, walk.cancel, take);
        // A loose tree is read here too: the trees that commits since the last repack changed are loose, and
        // they lie above the rest (the top itself among them), which is read ahead only below what was read.
        for (size_t i = 0; i < ids.size() && !walk.cancel.is_canceled(); ++i)
            if (read[i] == Read::nothing)
                if (Result<std::optional<RawObject>> found = find_object(walk.db, ids[i], walk.inflater);
                    found && *found)
                    take(i, std::move(**found));
        // What did not read as a tree leaves the map once the level is listed (until then the entries
        // above point into it).
        std::vector<ObjectId> unread;
        for (size_t i = 0; i < ids.size(); ++i)
            if (read[i] != Read::tree) {
                fresh[i]->unread = true;
                unread.push_back(ids[i]);
            }
        counts.push_back(caches.size());
        // The next level is listed from the trees just read, many of them side by side, in the order of the
        // places that open them.
        struct Listed {
            std::string_view data;
            const std::vector<index::CacheTreeNode>* cache;
        };
        std::vector<Listed> listed;
        listed.reserve(caches.size());
        for (size_t place = 0; place < caches.size(); ++place)
            if (TreeAhead* tree = opened[place]; tree && !tree->unread) {
                ++tree->places;
                listed.push_back({tree->data, caches[place]});
            }
        std::vector<std::vector<Open>> parts((listed.size() + kTreesListedPerTask - 1) / kTreesListedPerTask);
        const auto list_part = [&](size_t part) {
            const size_t end = std::min(listed.size(), (part + 1) * kTreesListedPerTask);
            for (size_t i = part * kTreesListedPerTask; i < end; ++i)
                add_subtrees(listed[i].data, listed[i].cache, parts[part]);
        };
        if (parts.size() < 2)
            for (size_t part = 0; part < parts.size(); ++part)
                list_part(part);
        else
            tbb::parallel_for(size_t(0), parts.size(), list_part);
        size_t next_level = 0;
        for (const std::vector<Open>& part : parts)
            next_level += part.size();
        level.reserve(next_level);
        for (std::vector<Open>& part : parts)
            level.insert(level.end(), part.begin(), part.end());
        for (const ObjectId& id : unread)
            ahead.erase(id);
        if (ahead.size() >= kMaxTreesAhead)
            break;
    }
    return counts;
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

// The end of the entries from position on whose paths begin with dir.
size_t end_of_folder(const Walk& walk, size_t position, std::string_view dir) {
    size_t end = walk.size();
    while (position < end) {
        const size_t middle = position + (end - position) / 2;
        if (begins_with(walk.path_at(middle), dir))
            position = middle + 1;
        else
            end = middle;
    }
    return position;
}

Result<void> diff_tree_index_recursive(Walk& walk, std::string_view tree,
                                       const std::vector<index::CacheTreeNode>* cache_children,
                                       const std::string& prefix, size_t depth) {
    BT_TRY(walk.cancel.check());
    if (depth > kMaxTreeDepth)
        return std::unexpected(Error::format("trees nested deeper than {} levels", kMaxTreeDepth));

    ::parsing::ByteCursor cursor{tree, 0};
    auto& [full, dir] = walk.paths_at(depth);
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

        dir.assign(full).push_back('/');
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
        const std::vector<index::CacheTreeNode>* cache = child ? &child->children : nullptr;
        if (depth + 1 == walk.share_depth) {
            const size_t end = end_of_folder(walk, walk.position, dir);
            walk.shared->push_back(
                Subtree{walk.changes.size(), entry.id, cache, full, depth + 1, walk.position, end, {}});
            walk.position = end;
            continue;
        }
        TreeObject read;
        BT_ASSIGN_OR_RETURN(const std::string_view subtree, open_tree(walk, entry.id, read));
        BT_TRY(diff_tree_index_recursive(walk, subtree, cache, full, depth + 1));
        if (walk.done())
            return {};
    }
}

// Reports every entry from the current position to the end of the walk's entries.
Result<void> emit_added_rest(Walk& walk) {
    while (walk.position < walk.size() && !walk.done()) {
        BT_TRY(emit_index_entry_added(walk, walk.index.entries[walk.position]));
        ++walk.position;
    }
    return {};
}

// Compares the subtrees that the top's walk set aside, side by side, each with its own entries, which it
// reports to their end: their leftovers come right after the subtree in the index's order, where the top's
// walk would have reported them next.
void walk_shared_subtrees(const Walk& top, std::vector<Subtree>& shared) {
    tbb::parallel_for(size_t(0), shared.size(), [&](size_t i) {
        Subtree& subtree = shared[i];
        Inflater inflater(kSubtreeDeltaBaseLimit);
        Walk walk{top.db,    inflater,         top.index,   false, top.cancel,
                  top.ahead, subtree.position, subtree.end, {}};
        subtree.changes = [&]() -> Result<std::vector<FileChange>> {
            TreeObject read;
            BT_ASSIGN_OR_RETURN(const std::string_view tree, open_tree(walk, subtree.id, read));
            BT_TRY(diff_tree_index_recursive(walk, tree, subtree.cache, subtree.prefix, subtree.depth));
            BT_TRY(emit_added_rest(walk));
            return std::move(walk.changes);
        }();
    });
}

// The top's changes with those of the subtrees it set aside in their places; the first failure in the walk's
// order, where the top's own comes after those of the subtrees set aside before it.
Result<std::vector<FileChange>> merge_shared_subtrees(Result<void> top_result, std::vector<FileChange> top,
                                                      std::vector<Subtree>& shared) {
    size_t total = top.size();
    for (Subtree& subtree : shared) {
        if (!subtree.changes)
            return std::unexpected(std::move(subtree.changes).error());
        total += subtree.changes->size();
    }
    if (!top_result)
        return std::unexpected(std::move(top_result).error());
    if (shared.empty())
        return top;
    // The pieces in the walk's order: the top's changes up to the first subtree's place, that subtree's,
    // the top's up to the next one's place, and so on. A large tree's changes are a hundred thousand, moved
    // into place piece by piece side by side (each subtree's list freed by the thread that moved it).
    struct Piece {
        std::vector<FileChange>* from;
        size_t begin;
        size_t end;
        size_t at;
    };
    std::vector<Piece> pieces;
    pieces.reserve(2 * shared.size() + 1);
    size_t next = 0;
    size_t at = 0;
    for (Subtree& subtree : shared) {
        pieces.push_back({&top, next, subtree.after, at});
        at += subtree.after - next;
        next = subtree.after;
        pieces.push_back({&*subtree.changes, 0, subtree.changes->size(), at});
        at += subtree.changes->size();
    }
    pieces.push_back({&top, next, top.size(), at});
    std::vector<FileChange> changes(total, FileChange(FileChange::Added{}));
    tbb::parallel_for(size_t(0), pieces.size(), [&](size_t i) {
        const Piece& piece = pieces[i];
        std::move(piece.from->begin() + static_cast<ptrdiff_t>(piece.begin),
                  piece.from->begin() + static_cast<ptrdiff_t>(piece.end),
                  changes.begin() + static_cast<ptrdiff_t>(piece.at));
        if (piece.from != &top)
            *piece.from = std::vector<FileChange>();
    });
    return changes;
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
    TreesAhead ahead;
    Walk walk{db, inflater, index, early_exit, cancel, ahead, 0, index.entries.size(), {}};
    if (!tree_ish) {
        BT_TRY(emit_added_rest(walk));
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
    if (tree.kind != ObjectKind::Tree)
        return std::unexpected(mismatch_error(kKindMismatch, tree.kind, ObjectKind::Tree));
    const std::vector<index::CacheTreeNode>* cache = index.cache_tree ? &index.cache_tree->children : nullptr;
    if (early_exit) {
        BT_TRY(diff_tree_index_recursive(walk, tree.data, cache, "", 0));
        BT_TRY(emit_added_rest(walk));
        return std::move(walk.changes);
    }
    // Every subtree that the walk opens is read ahead; with many of them, the subtrees of the first depth
    // that holds enough of them are compared side by side.
    const std::vector<size_t> counts = read_trees_ahead(walk, ahead, tree.data, cache);
    std::vector<Subtree> shared;
    if (ahead.size() >= kLeastTreesToShare)
        if (const auto wide = std::find_if(counts.begin(), counts.end(),
                                           [](size_t count) { return count >= kLeastSubtreesToShare; });
            wide != counts.end()) {
            walk.share_depth = static_cast<size_t>(wide - counts.begin()) + 1;
            walk.shared = &shared;
        }
    Result<void> top = diff_tree_index_recursive(walk, tree.data, cache, "", 0);
    if (top)
        top = emit_added_rest(walk);
    walk_shared_subtrees(walk, shared);
    Result<std::vector<FileChange>> changes =
        merge_shared_subtrees(std::move(top), std::move(walk.changes), shared);
    // The trees read ahead are a node each, tens of thousands in a large tree: the answer does not wait
    // for them to be freed.
    late_release::release_later(std::move(ahead));
    return changes;
}

} // namespace object_db::diff_index

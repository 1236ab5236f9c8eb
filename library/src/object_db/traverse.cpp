#include "object_db/traverse.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/commit_graph_read.h"
#include "object_db/commit_prefetch.h"
#include "object_db/object_db.h"

namespace object_db::traverse {

namespace {

// Marks a parent whose generation is not known yet; no stored generation reaches it in practice, and one
// that did would only be looked up again.
constexpr uint64_t kUnknownGeneration = std::numeric_limits<uint64_t>::max();
// In place of the commit-graph position of a parent whose generation is not known: whether it is loaded is
// not known either, and the store is asked. No commit-graph position reaches it.
constexpr uint64_t kLookInStore = std::numeric_limits<uint64_t>::max() - 1;

// Scratch lists of parents, one per nesting level of the walk's functions, kept between calls so that the
// walk allocates nothing per commit.
struct Scratch {
    std::vector<WalkParent> expand;
    std::vector<WalkParent> explore;
    std::vector<WalkParent> indegree;
    // A commit read from the store or loaded into it, used and done with before the next read.
    CommitInfo commit;
};

Scratch& scratch() {
    thread_local Scratch lists;
    return lists;
}

std::string name_of(const TopoWalk& walk, OidHandle handle) {
    return walk.store->describe(handle);
}

// Whether a parent's read failed on the parent itself (its object is missing, damaged or no commit), so
// that the walk goes on without it; a canceled read, or one the library cannot do, ends the walk.
bool is_unreadable_parent(const Error& error) {
    return !error.is_canceled() && !error.is_unsupported();
}

[[gnu::cold, gnu::noinline]] Error with_context_error(Error error, const TopoWalk& walk, const char* prefix,
                                                      OidHandle handle) {
    return std::move(error).context(fmt::format("{}{}", prefix, name_of(walk, handle)));
}

// The result, its error (if any) with the commit named; kept inline, as every step of the walk goes through
// it and nearly always succeeds.
template <typename T>
[[gnu::always_inline]] inline Result<T> with_context(Result<T>&& result, const TopoWalk& walk,
                                                     const char* prefix, OidHandle handle) {
    if (!result) [[unlikely]]
        return std::unexpected(with_context_error(std::move(result).error(), walk, prefix, handle));
    return std::move(result);
}

void push_topo(TopoWalk& walk, OidHandle handle, int64_t committer_time) {
    if (walk.order == WalkOrder::GraphOrder) {
        walk.topo_stack.push_back(handle);
    } else {
        walk.topo_heap.emplace_back(committer_time, handle);
        std::push_heap(walk.topo_heap.begin(), walk.topo_heap.end());
    }
}

std::optional<OidHandle> pop_topo(TopoWalk& walk) {
    if (walk.order == WalkOrder::GraphOrder) {
        if (walk.topo_stack.empty())
            return std::nullopt;
        const OidHandle handle = walk.topo_stack.back();
        walk.topo_stack.pop_back();
        return handle;
    }
    if (walk.topo_heap.empty())
        return std::nullopt;
    std::pop_heap(walk.topo_heap.begin(), walk.topo_heap.end());
    const OidHandle handle = walk.topo_heap.back().second;
    walk.topo_heap.pop_back();
    return handle;
}

Result<void> explore_walk_step(TopoWalk& walk, OidHandle handle) {
    std::vector<WalkParent>& parents = scratch().explore;
    BT_TRY(with_context(get_commit_parents_into(walk, handle, parents), walk, "get_commit_parents ", handle));
    BT_TRY(with_context(process_parents(walk, handle, parents), walk, "process_parents for ", handle));
    for (const WalkParent& parent : parents) {
        uint8_t& flags = walk.flags_at(parent.handle);
        if (flags == 0)
            return std::unexpected(Error::format("find traverse state for {}", name_of(walk, parent.handle)));
        if (flags & EXPLORED)
            continue;
        flags |= EXPLORED;
        walk.explore_queue.push({parent.generation, parent.committer_time, parent.handle});
    }
    return {};
}

Result<void> explore_to_depth(TopoWalk& walk, uint64_t generation) {
    while (!walk.explore_queue.empty() && walk.explore_queue.top().generation >= generation) {
        BT_TRY(walk.cancel.check());
        const QueueEntry entry = walk.explore_queue.pop();
        Result<void> step = explore_walk_step(walk, entry.handle);
        if (!step)
            return std::unexpected(std::move(step)
                                       .error()
                                       .context("explore_walk_step")
                                       .context(fmt::format("explore_to_depth {}", generation)));
    }
    return {};
}

Result<void> indegree_walk_step(TopoWalk& walk, const QueueEntry& entry) {
    BT_TRY(explore_to_depth(walk, entry.generation));
    std::vector<WalkParent>& parents = scratch().indegree;
    BT_TRY(with_context(get_commit_parents_into(walk, entry.handle, parents), walk, "get_commit_parents ",
                        entry.handle));
    for (const WalkParent& parent : parents) {
        uint32_t& count = walk.indegree_at(parent.handle);
        count = count == TopoWalk::kNoIndegree ? 2 : count + 1;
        uint8_t& flags = walk.flags_at(parent.handle);
        if (flags == 0)
            return std::unexpected(Error::format("find state for {}", name_of(walk, parent.handle)));
        if (!(flags & INDEGREE)) {
            flags |= INDEGREE;
            walk.indegree_queue.push({parent.generation, parent.committer_time, parent.handle});
        }
    }
    return {};
}

Result<void> expand_topo_walk(TopoWalk& walk, OidHandle handle) {
    std::vector<WalkParent>& parents = scratch().expand;
    BT_TRY(with_context(get_commit_parents_into(walk, handle, parents), walk, "get commit parents for ",
                        handle));
    BT_TRY(with_context(process_parents(walk, handle, parents), walk, "process parents for ", handle));
    // The list is read by index: computing in-degrees below reuses the other scratch lists only.
    for (size_t index = 0; index < parents.size(); ++index) {
        const WalkParent parent = parents[index];
        if (parent.generation < walk.min_generation) {
            walk.min_generation = parent.generation;
            BT_TRY(add_context(compute_indegrees_to_depth(walk, walk.min_generation), [&] {
                return fmt::format("compute_indegrees_to_depth {}", walk.min_generation);
            }));
        }
        uint32_t count = walk.indegree_of(parent.handle);
        if (count == TopoWalk::kNoIndegree)
            return std::unexpected(Error::format("find indegree for {}", name_of(walk, parent.handle)));
        // A commit already output (only possible with generations that lag) is not queued again.
        if (count == 0)
            continue;
        walk.indegree_at(parent.handle) = --count;
        if (count == 1)
            push_topo(walk, parent.handle, parent.committer_time);
    }
    return {};
}

} // namespace

void WalkQueue::set_starts(std::vector<QueueEntry> starts) {
    std::sort(starts.begin(), starts.end());
    starts_ = std::move(starts);
}

// The heap has four children to a node (those of node i are 4i + 1 to 4i + 4): half as many levels as a
// binary heap, and the children of a node lie side by side, one or two cache lines.
void WalkQueue::push(const QueueEntry& entry) {
    size_t at = heap_.size();
    heap_.push_back(entry);
    while (at > 0) {
        const size_t parent = (at - 1) / 4;
        if (!(heap_[parent] < entry))
            break;
        heap_[at] = heap_[parent];
        at = parent;
    }
    heap_[at] = entry;
}

const QueueEntry& WalkQueue::top() const {
    return top_is_start() ? starts_.back() : heap_.front();
}

QueueEntry WalkQueue::pop() {
    if (top_is_start()) {
        const QueueEntry top = starts_.back();
        starts_.pop_back();
        return top;
    }
    const QueueEntry top = heap_.front();
    const QueueEntry last = heap_.back();
    heap_.pop_back();
    const size_t count = heap_.size();
    if (count == 0)
        return top;
    size_t at = 0;
    for (;;) {
        const size_t first = 4 * at + 1;
        if (first >= count)
            break;
        size_t largest = first;
        for (size_t child = first + 1; child < std::min(first + 4, count); ++child)
            if (heap_[largest] < heap_[child])
                largest = child;
        if (!(last < heap_[largest]))
            break;
        heap_[at] = heap_[largest];
        at = largest;
    }
    heap_[at] = last;
    return top;
}

TopoWalk::TopoWalk()
    : inflater(std::make_unique<Inflater>()) {}
TopoWalk::~TopoWalk() = default;
TopoWalk::TopoWalk(TopoWalk&&) noexcept = default;
TopoWalk& TopoWalk::operator=(TopoWalk&&) noexcept = default;

TopoWalk::TopoWalk(const TopoWalk& other)
    : order(other.order)
    , topo_stack(other.topo_stack)
    , topo_heap(other.topo_heap)
    , flags(other.flags)
    , indegree(other.indegree)
    , explore_queue(other.explore_queue)
    , indegree_queue(other.indegree_queue)
    , min_generation(other.min_generation)
    , shallow(other.shallow)
    , unreadable(other.unreadable)
    , db(other.db)
    , store(other.store)
    , inflater(std::make_unique<Inflater>())
    , graph_loads_before_whole_read(other.graph_loads_before_whole_read) {}

TopoWalk& TopoWalk::operator=(const TopoWalk& other) {
    if (this != &other)
        *this = TopoWalk(other);
    return *this;
}

void TopoWalk::grow_flags(OidHandle handle) {
    flags.resize(std::max<size_t>(size_t(handle) + 1, flags.size() * 3 / 2), 0);
}

void TopoWalk::grow_indegree(OidHandle handle) {
    indegree.resize(std::max<size_t>(size_t(handle) + 1, indegree.size() * 3 / 2), kNoIndegree);
}

Result<GenAndTime> get_gen_and_committer_time(TopoWalk& walk, OidHandle handle) {
    CommitInfo& info = scratch().commit;
    BT_TRY(with_context(get_commit_info_into(*walk.db, handle, *walk.inflater, *walk.store, info), walk,
                        "get commit info for ", handle));
    return GenAndTime{info.generation, info.committer_time};
}

namespace {

// As get_gen_and_committer_time, for a commit found not loaded, with the commit-graph position noted for it.
// The walk counts the commits it loads from the commit-graph so, and reads the rest of the graph at once
// when it has loaded its share.
Result<GenAndTime> load_gen_and_committer_time(TopoWalk& walk, OidHandle handle, uint64_t position_hint) {
    CommitInfo& info = scratch().commit;
    BT_TRY(with_context(
        load_commit_info_into(*walk.db, handle, position_hint, *walk.inflater, *walk.store, info), walk,
        "get commit info for ", handle));
    if (position_hint != commit_graph::kNoPosition && walk.graph_loads_before_whole_read > 0 &&
        --walk.graph_loads_before_whole_read == 0)
        read_graph_commits(*walk.db, *walk.store, walk.cancel);
    return GenAndTime{info.generation, info.committer_time};
}

} // namespace

Result<void> get_commit_parents_into(TopoWalk& walk, OidHandle handle, std::vector<WalkParent>& out) {
    out.clear();
    if (walk.is_shallow(handle))
        return {};
    // One read lock for the commit and whatever of its parents is loaded already. A parent that is not
    // loaded keeps the commit-graph position noted for it in place of its time, to load it by.
    uint64_t hint = commit_graph::kNoPosition;
    const bool loaded = walk.store->read([&](const commit_store::CommitData& data) {
        const auto parents = commit_store::is_commit_loaded(data, handle);
        if (!parents) {
            hint = commit_store::graph_position_of(data, handle);
            return false;
        }
        for (const OidHandle parent : *parents) {
            if (data.is_loaded(parent))
                out.push_back({parent, data.generation[parent], data.committer_time[parent]});
            else
                out.push_back({parent, kUnknownGeneration,
                               static_cast<int64_t>(commit_store::graph_position_of(data, parent))});
        }
        return true;
    });
    if (!loaded) {
        CommitInfo& info = scratch().commit;
        BT_TRY(with_context(load_commit_info_into(*walk.db, handle, hint, *walk.inflater, *walk.store, info),
                            walk, "get commit info for ", handle));
        // Its parents may be loaded already, or not: they are looked up in the store.
        for (const OidHandle parent : info.parents)
            out.push_back({parent, kUnknownGeneration, static_cast<int64_t>(kLookInStore)});
    }
    size_t kept = 0;
    for (size_t index = 0; index < out.size(); ++index) {
        WalkParent parent = out[index];
        if (parent.generation == kUnknownGeneration) {
            if (walk.flags_of(parent.handle) & UNREADABLE)
                continue;
            const auto position = static_cast<uint64_t>(parent.committer_time);
            Result<GenAndTime> known = position == kLookInStore
                                           ? get_gen_and_committer_time(walk, parent.handle)
                                           : load_gen_and_committer_time(walk, parent.handle, position);
            if (!known) {
                if (is_unreadable_parent(known.error())) {
                    walk.flags_at(parent.handle) |= UNREADABLE;
                    walk.unreadable.push_back(parent.handle);
                    continue;
                }
                return std::unexpected(
                    std::move(known)
                        .error()
                        .context(fmt::format("get_gen_and_committer_time {}", name_of(walk, parent.handle)))
                        .context(
                            fmt::format("get gen and committer time for {} parents", name_of(walk, handle))));
            }
            parent.generation = known->generation;
            parent.committer_time = known->committer_time;
        }
        out[kept++] = parent;
    }
    out.resize(kept);
    return {};
}

Result<std::vector<WalkParent>> get_commit_parents(TopoWalk& walk, OidHandle handle) {
    std::vector<WalkParent> parents;
    BT_TRY(get_commit_parents_into(walk, handle, parents));
    return parents;
}

Result<void> process_parents(TopoWalk& walk, OidHandle handle, std::span<const WalkParent> parents) {
    uint8_t& flags = walk.flags_at(handle);
    if (flags == 0)
        return std::unexpected(Error::format("find traverse state for {}", name_of(walk, handle)));
    if (flags & PARENTS_PROCESSED)
        return {};
    flags |= PARENTS_PROCESSED;
    for (const WalkParent& parent : parents) {
        uint8_t& parent_flags = walk.flags_at(parent.handle);
        if (parent_flags == 0)
            parent_flags = SEEN;
    }
    return {};
}

namespace {

// The parents of a loaded commit with their generations and times, read from the store's data under a read
// lock the caller holds; false when the commit or one of its parents is not loaded yet.
bool loaded_parents(const TopoWalk& walk, const commit_store::CommitData& data, OidHandle handle,
                    std::vector<WalkParent>& out) {
    out.clear();
    if (walk.is_shallow(handle))
        return true;
    const auto parents = commit_store::is_commit_loaded(data, handle);
    if (!parents)
        return false;
    for (const OidHandle parent : *parents) {
        if (!data.is_loaded(parent))
            return false;
        out.push_back({parent, data.generation[parent], data.committer_time[parent]});
    }
    return true;
}

// Room in the walk's per-handle state for every handle the store has handed out.
void cover_handles(TopoWalk& walk) {
    const size_t count = walk.store->oid_count();
    if (walk.flags.size() < count)
        walk.flags.resize(count, 0);
    if (walk.indegree.size() < count)
        walk.indegree.resize(count, TopoWalk::kNoIndegree);
}

// Visits every commit reachable from frontier through the commits that visit hands on: visit(handle,
// parents, next) is called once for each, with its parents, and calls next(parent) for each parent to
// visit too. The visits need no order, so they run off a stack with one read lock for as long as the
// commits are loaded; a commit that is not (or whose parents are not) is loaded between runs by load(handle,
// parents), which reports its errors as the step-by-step count would.
template <typename Visit, typename Load>
Result<void> visit_reachable(TopoWalk& walk, std::vector<OidHandle> frontier, Visit visit, Load load) {
    std::vector<WalkParent> parents;
    std::vector<OidHandle> unloaded;
    while (!frontier.empty()) {
        bool canceled = false;
        walk.store->read([&](const commit_store::CommitData& data) {
            // Under the lock: every handle a stored commit names was handed out before it was stored.
            cover_handles(walk);
            const auto next = [&](OidHandle parent) { frontier.push_back(parent); };
            for (size_t visited = 0; !frontier.empty(); ++visited) {
                if ((visited & 4095) == 0 && walk.cancel.is_canceled()) {
                    canceled = true;
                    return;
                }
                const OidHandle handle = frontier.back();
                frontier.pop_back();
                if (loaded_parents(walk, data, handle, parents))
                    visit(handle, std::span<const WalkParent>(parents), next);
                else
                    unloaded.push_back(handle);
            }
        });
        if (canceled)
            return std::unexpected(Error::canceled());
        for (const OidHandle handle : unloaded) {
            BT_TRY(walk.cancel.check());
            BT_TRY(load(handle, parents));
            cover_handles(walk);
            visit(handle, std::span<const WalkParent>(parents),
                  [&](OidHandle parent) { frontier.push_back(parent); });
        }
        unloaded.clear();
    }
    return {};
}

// Takes every entry of generation cutoff or above off a queue, newest first.
std::vector<OidHandle> take_down_to(WalkQueue& queue, uint64_t cutoff) {
    std::vector<OidHandle> taken;
    while (!queue.empty() && queue.top().generation >= cutoff)
        taken.push_back(queue.pop().handle);
    std::reverse(taken.begin(), taken.end());
    return taken;
}

// The count down to kNoGeneration, which without a commit-graph is the whole history at once: the same
// flags, in-degrees and queues as counting step by step, which with no generations to tell commits apart
// would only spend its time keeping two heaps of every commit in order. First every commit of that depth is
// explored, then every one is counted; commits of the commit-graph below it stay queued as they would.
Result<void> count_whole_depth(TopoWalk& walk) {
    constexpr uint64_t cutoff = commit_store::kNoGeneration;
    std::vector<QueueEntry> explored_below;
    BT_TRY(visit_reachable(
        walk, take_down_to(walk.explore_queue, cutoff),
        [&](OidHandle handle, std::span<const WalkParent> parents, const auto& next) {
            walk.flags[handle] |= PARENTS_PROCESSED;
            for (const WalkParent& parent : parents) {
                uint8_t& flags = walk.flags[parent.handle];
                const bool explored = (flags & EXPLORED) != 0;
                flags |= SEEN | EXPLORED;
                if (explored)
                    continue;
                if (parent.generation >= cutoff)
                    next(parent.handle);
                else
                    explored_below.push_back({parent.generation, parent.committer_time, parent.handle});
            }
        },
        [&](OidHandle handle, std::vector<WalkParent>& parents) -> Result<void> {
            Result<void> loaded = with_context(get_commit_parents_into(walk, handle, parents), walk,
                                               "get_commit_parents ", handle);
            if (!loaded)
                return std::unexpected(std::move(loaded)
                                           .error()
                                           .context("explore_walk_step")
                                           .context(fmt::format("explore_to_depth {}", cutoff)));
            return {};
        }));
    std::optional<OidHandle> stateless;
    std::vector<QueueEntry> counted_below;
    BT_TRY(visit_reachable(
        walk, take_down_to(walk.indegree_queue, cutoff),
        [&](OidHandle, std::span<const WalkParent> parents, const auto& next) {
            for (const WalkParent& parent : parents) {
                uint8_t& flags = walk.flags[parent.handle];
                if (flags == 0) {
                    stateless = stateless.value_or(parent.handle);
                    continue;
                }
                uint32_t& count = walk.indegree[parent.handle];
                count = count == TopoWalk::kNoIndegree ? 2 : count + 1;
                if (flags & INDEGREE)
                    continue;
                flags |= INDEGREE;
                if (parent.generation >= cutoff)
                    next(parent.handle);
                else
                    counted_below.push_back({parent.generation, parent.committer_time, parent.handle});
            }
        },
        [&](OidHandle handle, std::vector<WalkParent>& parents) {
            return with_context(get_commit_parents_into(walk, handle, parents), walk, "get_commit_parents ",
                                handle);
        }));
    if (stateless)
        return std::unexpected(Error::format("find state for {}", name_of(walk, *stateless)));
    for (const QueueEntry& entry : explored_below)
        walk.explore_queue.push(entry);
    for (const QueueEntry& entry : counted_below)
        walk.indegree_queue.push(entry);
    return {};
}

} // namespace

Result<void> compute_indegrees_to_depth(TopoWalk& walk, uint64_t cutoff) {
    if (cutoff == commit_store::kNoGeneration && !walk.indegree_queue.empty() &&
        walk.indegree_queue.top().generation >= cutoff)
        BT_TRY(add_context(count_whole_depth(walk), "indegree_walk_step"));
    while (!walk.indegree_queue.empty()) {
        if (walk.indegree_queue.top().generation < cutoff)
            return {};
        BT_TRY(walk.cancel.check());
        const QueueEntry entry = walk.indegree_queue.pop();
        BT_TRY(add_context(indegree_walk_step(walk, entry), "indegree_walk_step"));
    }
    return {};
}

Result<TopoWalk> init_topo_walk(std::shared_ptr<const ObjectDb> db, std::shared_ptr<CommitStore> store,
                                WalkOrder order, std::span<const OidHandle> starts,
                                utils::CancelFlag cancel) {
    TopoWalk walk;
    walk.db = std::move(db);
    walk.store = std::move(store);
    walk.order = order;
    walk.cancel = cancel;

    if (!walk.db->shallow.empty()) {
        std::vector<ObjectId> shallow_ids(walk.db->shallow.begin(), walk.db->shallow.end());
        std::vector<OidHandle> handles;
        walk.store->intern_all(shallow_ids, handles);
        for (const OidHandle handle : handles) {
            if (handle >= walk.shallow.size())
                walk.shallow.resize(size_t(handle) + 1, false);
            walk.shallow[handle] = true;
        }
    }

    // Duplicates are dropped, keeping the first of each; flags mark the ones taken and are cleared after.
    std::vector<OidHandle> distinct;
    distinct.reserve(starts.size());
    for (const OidHandle handle : starts) {
        if (walk.flags_of(handle) == 0) {
            distinct.push_back(handle);
            walk.flags_at(handle) = SEEN;
        }
    }
    for (const OidHandle handle : distinct)
        walk.flags[handle] = 0;

    prefetch_commits(*walk.db, *walk.store, distinct, cancel);
    if (const Result<const commit_graph::CommitGraph*> graph = commit_graph_of(*walk.db); graph)
        walk.graph_loads_before_whole_read =
            (*graph)->empty() ? 0
                              : std::max<uint64_t>(1, (*graph)->commit_count() / kGraphShareBeforeWholeRead);

    const auto init = [&]() -> Result<void> {
        struct Start {
            OidHandle handle;
            GenAndTime info;
        };
        std::vector<Start> commits;
        commits.reserve(distinct.size());
        for (const OidHandle handle : distinct) {
            Result<GenAndTime> info = get_gen_and_committer_time(walk, handle);
            if (!info) {
                // A start that names no commit, an object that does not exist (a reference left behind by
                // a lost object) or a commit that does not parse is left out, so that one broken reference
                // does not hide the rest of history; its own reference still lists it.
                const Error& error = info.error();
                if (is_not_commit_error(error) || is_missing_commit_error(error) ||
                    is_unparsable_commit_error(error))
                    continue;
                return std::unexpected(std::move(info).error().context(
                    fmt::format("get_gen_and_committer_time {}", name_of(walk, handle))));
            }
            commits.push_back({handle, *info});
        }
        std::stable_sort(commits.begin(), commits.end(), [](const Start& a, const Start& b) {
            return a.info.committer_time > b.info.committer_time;
        });
        std::vector<QueueEntry> entries;
        entries.reserve(commits.size());
        for (const Start& start : commits) {
            walk.indegree_at(start.handle) = 1;
            walk.flags_at(start.handle) = SEEN | EXPLORED | INDEGREE | START_PENDING;
            entries.push_back({start.info.generation, start.info.committer_time, start.handle});
        }
        walk.explore_queue.set_starts(entries);
        walk.indegree_queue.set_starts(std::move(entries));
        if (!commits.empty()) {
            walk.min_generation = commits.front().info.generation;
            BT_TRY(add_context(compute_indegrees_to_depth(walk, walk.min_generation), [&] {
                return fmt::format("compute indegrees to depth {}", walk.min_generation);
            }));
        }
        for (const Start& start : commits)
            push_topo(walk, start.handle, start.info.committer_time);
        if (walk.order == WalkOrder::GraphOrder)
            std::reverse(walk.topo_stack.begin(), walk.topo_stack.end());
        return {};
    };
    BT_TRY(add_context(init(), "init commit iterator"));
    return walk;
}

// Whether a start that reached the top of topo_queue is ready: counting down to its generation tells
// whether another start reaches it. One that is not ready comes back through its children.
Result<bool> confirm_start(TopoWalk& walk, OidHandle handle) {
    walk.flags_at(handle) &= uint8_t(~START_PENDING);
    BT_ASSIGN_OR_RETURN(const GenAndTime start, get_gen_and_committer_time(walk, handle));
    if (start.generation < walk.min_generation) {
        walk.min_generation = start.generation;
        BT_TRY(add_context(compute_indegrees_to_depth(walk, walk.min_generation), [&] {
            return fmt::format("compute_indegrees_to_depth {}", walk.min_generation);
        }));
    }
    return walk.indegree_of(handle) == 1;
}

Result<std::optional<OidHandle>> next_commit(TopoWalk& walk) {
    for (;;) {
        const std::optional<OidHandle> handle = pop_topo(walk);
        if (!handle)
            return std::nullopt;
        if (walk.flags_of(*handle) & START_PENDING) {
            BT_ASSIGN_OR_RETURN(const bool ready, confirm_start(walk, *handle));
            if (!ready)
                continue;
        }
        uint32_t& count = walk.indegree_at(*handle);
        if (count == TopoWalk::kNoIndegree)
            return std::unexpected(Error::format("find indegree for {}", name_of(walk, *handle)));
        // A start confirmed above may also have been queued by its children; it comes out once.
        if (count == 0)
            continue;
        count = 0;
        BT_TRY(add_context(expand_topo_walk(walk, *handle), "expand topo walk"));
        return handle;
    }
}

} // namespace object_db::traverse

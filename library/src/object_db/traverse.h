#pragma once

// The incremental topological walk over the commit store: no commit comes out before any of its children
// that the walk reaches. In-degrees are counted lazily, only down to the generation the output has reached.
// Graph order follows one line as far as it goes (a stack); date order takes the newest ready commit.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "bt.h"
#include "error.h"
#include "object_db/commit_store.h"
#include "object_db/inflater.h"
#include "utils.h"

struct ObjectDb;

namespace object_db::traverse {

enum class WalkOrder : uint8_t { GraphOrder, DateOrder };

inline constexpr uint8_t SEEN = 1;
inline constexpr uint8_t EXPLORED = 4;
inline constexpr uint8_t INDEGREE = 8;
inline constexpr uint8_t PARENTS_PROCESSED = 32;
// A start whose place in topo_queue is still to be confirmed: see init_topo_walk.
inline constexpr uint8_t START_PENDING = 64;
// A commit met as a parent whose object could not be read: see TopoWalk::unreadable.
inline constexpr uint8_t UNREADABLE = 128;

struct GenAndTime {
    uint64_t generation = 0;
    int64_t committer_time = 0;
};

// A parent as the walk sees it.
struct WalkParent {
    OidHandle handle = 0;
    uint64_t generation = 0;
    int64_t committer_time = 0;
};

// An entry of the explore and in-degree queues, largest (generation, time, handle) first.
struct QueueEntry {
    uint64_t generation = 0;
    int64_t committer_time = 0;
    OidHandle handle = 0;
    auto operator<=>(const QueueEntry&) const = default;
};

// A max-queue of QueueEntry, largest first, for the walk's explore and in-degree counts. The starts come at
// once when the walk begins and most sit below the walk for most of it (a repository's old tags, a thousand
// of them in git's own), so they are kept apart, sorted, and only the entries pushed as the walk goes form
// a heap: pushing and popping then cost the logarithm of the walk's frontier, not of the frontier and every
// start. Entries come out in the same order as from one heap of them all.
class WalkQueue {
public:
    // The starts, in any order.
    void set_starts(std::vector<QueueEntry> starts);
    void push(const QueueEntry& entry);
    bool empty() const { return heap_.empty() && starts_.empty(); }
    // The largest entry; the queue must not be empty.
    const QueueEntry& top() const;
    QueueEntry pop();

private:
    // Whether the largest entry is the largest start.
    bool top_is_start() const {
        return heap_.empty() || (!starts_.empty() && heap_.front() < starts_.back());
    }

    std::vector<QueueEntry> heap_;
    std::vector<QueueEntry> starts_; // ascending, the largest last
};

// The state of one walk. A plain value: copying it copies the whole frontier (with a fresh Inflater), so
// that a copy can be advanced while the original stays as it was.
struct TopoWalk {
    static constexpr uint32_t kNoIndegree = 0xFFFFFFFF;

    WalkOrder order = WalkOrder::GraphOrder;
    // Graph order: a stack of handles. Date order: a max-heap of (committer time, handle).
    std::vector<OidHandle> topo_stack;
    std::vector<std::pair<int64_t, OidHandle>> topo_heap;
    // Per handle; 0 means no flags yet (every commit with flags has SEEN).
    std::vector<uint8_t> flags;
    // Per handle; kNoIndegree means none yet. Wider than 16 bits, so that a commit with more than 65534
    // children in one walk still counts right.
    std::vector<uint32_t> indegree;
    WalkQueue explore_queue;
    WalkQueue indegree_queue;
    uint64_t min_generation = commit_store::kNoGeneration;
    std::vector<bool> shallow;
    // The commits met as parents whose objects could not be read (missing, damaged or no commit), in the
    // order met. The walk goes on as if they were no parents, as git's own log lists the history down to
    // them, so that one lost object does not hide every commit above it; each has the UNREADABLE flag. A
    // batch still lists them among the parents that the store holds for their children, so that a reader
    // tells where the history stops: at a parent that never comes. A shallow commit is no such stop: its
    // history ends by design, and a batch lists it without parents, as git's log does.
    std::vector<OidHandle> unreadable;

    std::shared_ptr<const ObjectDb> db;
    std::shared_ptr<CommitStore> store;
    std::unique_ptr<Inflater> inflater;
    // Commits of the commit-graph still to load one by one before the rest of the graph is read at once
    // (read_graph_commits); none without a commit-graph, or once it is read.
    uint64_t graph_loads_before_whole_read = 0;
    // Checked between the commits of a walk's in-degree counting, which without a commit-graph covers the
    // whole history at once. Set for each call, like db and store; a copy starts without one.
    utils::CancelFlag cancel;

    TopoWalk();
    ~TopoWalk();
    TopoWalk(const TopoWalk& other);
    TopoWalk& operator=(const TopoWalk& other);
    TopoWalk(TopoWalk&&) noexcept;
    TopoWalk& operator=(TopoWalk&&) noexcept;

    uint8_t flags_of(OidHandle handle) const { return handle < flags.size() ? flags[handle] : 0; }
    // The state of a handle, growing the table to hold it when needed.
    uint8_t& flags_at(OidHandle handle) {
        if (handle >= flags.size()) [[unlikely]]
            grow_flags(handle);
        return flags[handle];
    }
    uint32_t indegree_of(OidHandle handle) const {
        return handle < indegree.size() ? indegree[handle] : kNoIndegree;
    }
    uint32_t& indegree_at(OidHandle handle) {
        if (handle >= indegree.size()) [[unlikely]]
            grow_indegree(handle);
        return indegree[handle];
    }
    bool is_shallow(OidHandle handle) const { return handle < shallow.size() && shallow[handle]; }

private:
    void grow_flags(OidHandle handle);
    void grow_indegree(OidHandle handle);
};

// A walk ready to yield, from start handles (duplicates and starts that are not commits are dropped).
//
// Every start goes into topo_queue at once, but in-degrees are counted only down to the newest start's
// generation; whether an older start is ready (reached by no other start) is settled when it comes to the
// top, after counting down to its own generation. The output is the same as deciding for every start up
// front, but the first commits no longer wait for in-degrees down to the oldest start (an old tag, say).
//
// cancel, checked while the walk reads ahead and counts, ends it with CanceledError.
Result<TopoWalk> init_topo_walk(std::shared_ptr<const ObjectDb> db, std::shared_ptr<CommitStore> store,
                                WalkOrder order, std::span<const OidHandle> starts,
                                utils::CancelFlag cancel = {});

// The next commit, or nothing once the walk is exhausted (and for ever after).
Result<std::optional<OidHandle>> next_commit(TopoWalk& walk);

Result<void> compute_indegrees_to_depth(TopoWalk& walk, uint64_t cutoff);

// The commit's parents with their generation and committer time; none for a shallow commit. A parent that
// cannot be read is left out and noted in the walk's unreadable list; only a canceled or unsupported read
// fails.
Result<std::vector<WalkParent>> get_commit_parents(TopoWalk& walk, OidHandle handle);

// As get_commit_parents, reusing out's storage.
Result<void> get_commit_parents_into(TopoWalk& walk, OidHandle handle, std::vector<WalkParent>& out);

Result<void> process_parents(TopoWalk& walk, OidHandle handle, std::span<const WalkParent> parents);

Result<GenAndTime> get_gen_and_committer_time(TopoWalk& walk, OidHandle handle);

} // namespace object_db::traverse

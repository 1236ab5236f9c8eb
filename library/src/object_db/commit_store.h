#pragma once

// The per-repository commit store: dense OidHandle numbers for object ids, and the generation, committer
// time and parents of every commit a walk has loaded. Shared between threads and calls; it only grows.
//
// It also keeps the repository's object database open (object_db/kept_object_db.h).
//
// Locks are never held together and never while reading from disk: a mutex over each shard of the id
// table, a reader-writer lock over the commit data, and a mutex over the list of packs read whole.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bt.h"
#include "error.h"
#include "object_db/chunked_vector.h"
#include "object_db/commit_graph/commit_graph.h"
#include "object_db/inflater.h"
#include "object_db/kept_object_db.h"
#include "oid.h"

struct ObjectDb;

namespace object_db::commit_store {

// The generation of a commit read from its object: above every generation a commit-graph gives.
inline constexpr uint64_t kNoGeneration = 0x7FFFFFFFFFFFFFFF;
inline constexpr size_t kMaxParents = 255;

// The id table. Handles are dense numbers handed out in the order ids are first interned. The index is
// split into shards by the id's low bits, each an open-addressing table of handles (linear probing) under
// a lock of its own, so that threads storing commits at once seldom wait for one another; the ids
// themselves lie in segments that never move, so that a handle's id is read without any lock.
class OidTable {
public:
    OidTable();
    ~OidTable();
    OidTable(const OidTable&) = delete;
    OidTable& operator=(const OidTable&) = delete;

    // The id's handle, appending the id when it is new.
    OidHandle intern(const ObjectId& id);
    // The handles of a list of ids, appended to out, as interning each in turn would give them. A run of ids
    // of one shard (sorted ids, as a commit-graph lists them, come in long runs) is interned under one hold
    // of its lock, the handles of its new ids taken at once: threads interning at the same time then seldom
    // meet on a lock or on the count.
    void intern_all(std::span<const ObjectId> ids, std::vector<OidHandle>& out);
    // The handle of an id already in the table, without adding it.
    std::optional<OidHandle> find(const ObjectId& id) const;
    // The id of a handle, nothing when the handle was never handed out.
    std::optional<ObjectId> oid(OidHandle handle) const;

    size_t count() const { return count_.load(std::memory_order_acquire); }
    size_t memory_usage() const;

private:
    static constexpr size_t kShardBits = 6;
    static constexpr size_t kSegments = 23;
    struct alignas(64) Shard {
        mutable std::mutex mutex;
        std::vector<uint64_t> slots;
        size_t used = 0;
    };

    Shard& shard_of(uint64_t hash) { return shards_[hash & ((size_t(1) << kShardBits) - 1)]; }
    const Shard& shard_of(uint64_t hash) const { return shards_[hash & ((size_t(1) << kShardBits) - 1)]; }
    // The handle of id in shard, whose lock the caller holds.
    std::optional<OidHandle> find_in(const Shard& shard, uint64_t hash, const ObjectId& id) const;
    // Makes room in a shard, whose lock the caller holds, for count more slots.
    static void reserve_in(Shard& shard, size_t count);
    // Where a handle's id lives; null while its segment is not allocated.
    ObjectId* slot_of(OidHandle handle) const;
    // As slot_of, allocating the segment when it is not.
    ObjectId& allocated_slot_of(OidHandle handle);

    std::array<Shard, size_t(1) << kShardBits> shards_;
    // Segment k holds kSegmentBase << k ids, so that a segment's size follows the table's.
    std::array<std::atomic<ObjectId*>, kSegments> segments_{};
    std::atomic<size_t> count_{0};
};

// Commit data by handle, column-wise, with one flat parent array. Each commit's run of parents lies
// within one chunk of parents, so that a run can be handed out as one span.
struct CommitData {
    ChunkedVector<uint64_t> generation;
    ChunkedVector<int64_t> committer_time;
    ChunkedVector<uint32_t> parent_start;
    ChunkedVector<uint8_t> parent_count;
    ChunkedVector<uint64_t> loaded; // one bit per handle
    ChunkedVector<OidHandle, 14> parents;
    // Where a commit-graph put a commit, learnt from its child's parent list (position + 1, 0 for
    // unknown); a hint only, checked against the id before use. Has a length of its own.
    ChunkedVector<uint32_t> graph_position;

    // One more than the largest handle ever stored.
    size_t length() const { return generation.size(); }
    bool is_loaded(OidHandle handle) const {
        return handle < length() && (loaded[handle >> 6] >> (handle & 63) & 1) != 0;
    }
    size_t memory_usage() const;
};

// The parents of a loaded commit (possibly none); nothing when it is not loaded. Read lock held.
inline std::optional<std::span<const OidHandle>> is_commit_loaded(const CommitData& data, OidHandle handle) {
    if (!data.is_loaded(handle))
        return std::nullopt;
    const uint8_t count = data.parent_count[handle];
    if (count == 0)
        return std::span<const OidHandle>();
    return std::span<const OidHandle>(data.parents.at_address(data.parent_start[handle]), count);
}

// Stores a commit, growing every column to handle + 1 when needed. Write lock held.
void set_commit_data(CommitData& data, OidHandle handle, uint64_t generation, int64_t committer_time,
                     std::span<const OidHandle> parents);

// Notes the commit-graph positions of parents, so that loading them later skips the search.
void set_graph_positions(CommitData& data, std::span<const OidHandle> parents,
                         std::span<const uint64_t> positions);

// The noted position of a commit, or kNoPosition of the commit-graph reader.
uint64_t graph_position_of(const CommitData& data, OidHandle handle);

} // namespace object_db::commit_store

namespace object_db {

// The shared store. Hold it through std::shared_ptr: the C record owns one reference, each walk another.
class CommitStore {
public:
    explicit CommitStore(std::string path = {});
    CommitStore(const CommitStore&) = delete;
    CommitStore& operator=(const CommitStore&) = delete;

    // The repository path the store was made for.
    const std::string& path() const { return path_; }

    // The id table.
    OidHandle intern(const ObjectId& id);
    // Interns a whole list, appending the handles to out.
    void intern_all(std::span<const ObjectId> ids, std::vector<OidHandle>& out);
    std::optional<ObjectId> oid(OidHandle handle) const;
    std::optional<OidHandle> find(const ObjectId& id) const;
    size_t oid_count() const;

    // A commit as error messages show it: its 40-digit id, or "unknown oid. handle: OidHandle(<n>)".
    std::string describe(OidHandle handle) const;

    // Runs f(const CommitData&) under the read lock.
    template <typename F> decltype(auto) read(F&& f) const {
        std::shared_lock lock(data_lock_);
        return std::forward<F>(f)(std::as_const(data_));
    }

    // Runs f(CommitData&) under the write lock, for code that stores many commits at once.
    template <typename F> decltype(auto) write(F&& f) {
        std::unique_lock lock(data_lock_);
        return std::forward<F>(f)(data_);
    }

    // Stores one loaded commit under the write lock, with the commit-graph positions of its parents when
    // it came from a commit-graph.
    void store_commit(OidHandle handle, uint64_t generation, int64_t committer_time,
                      std::span<const OidHandle> parents, std::span<const uint64_t> parent_positions = {});

    // Notes that every commit of the pack at pack_path has been read into the store (see
    // prefetch_commits); answers whether it had not been noted before. A pack's name never changes with its
    // contents, so each pack is read whole at most once in the store's life (again only after a canceled
    // read). A commit-graph read whole (read_graph_commits) is noted the same way, by a name made of its
    // files' checksums, which no pack path can be.
    bool note_pack_read(const std::string& pack_path);
    // Takes the note back, for a read that was canceled before it ended.
    void forget_pack_read(const std::string& pack_path);

    // Bytes held by both tables.
    size_t memory_usage() const;

    // The repository's object database, kept open across the calls that read through this store.
    KeptObjectDb& kept_object_db() { return kept_object_db_; }

private:
    const std::string path_;
    object_db::commit_store::OidTable oids_;
    mutable std::shared_mutex data_lock_;
    object_db::commit_store::CommitData data_;
    KeptObjectDb kept_object_db_;
    std::mutex packs_read_mutex_;
    std::unordered_set<std::string> packs_read_;
};

} // namespace object_db

namespace object_db {

// One commit as read from the commit-graph or its object, parents as ids, with the parents' commit-graph
// positions beside them (none for a commit read from its object): the commit-graph's own record, so that a
// commit read from it is not copied on the way to the store.
using CommitLookup = commit_graph::GraphCommit;

// One loaded commit, parents as handles of the store.
struct CommitInfo {
    uint64_t generation = 0;
    int64_t committer_time = 0;
    std::vector<OidHandle> parents;
};

// The database's commit-graph, opened on first use; an empty one when there is none or it cannot be read.
Result<const commit_graph::CommitGraph*> commit_graph_of(const ObjectDb& db);

// Commit-graph first, then the commit object. Nothing when the object does not exist.
Result<std::optional<CommitLookup>> lookup_commit(const ObjectDb& db, const ObjectId& id, Inflater& inflater);

// As lookup_commit, reusing out's storage; answers whether the commit was found. position_hint is a
// commit-graph position where the commit may be (see commit_graph::find_commit_into).
Result<bool> lookup_commit_into(const ObjectDb& db, const ObjectId& id, Inflater& inflater, CommitLookup& out,
                                uint64_t position_hint);

// A commit's lookup from the data of its object (read from no commit-graph: the generation is
// kNoGeneration); fails as lookup_commit does when the headers do not parse.
Result<void> lookup_commit_object(std::string_view data, const ObjectId& id, CommitLookup& out);

// A commit's data from the store, loading it on a miss. A missing object fails with "find commit <id>".
Result<CommitInfo> get_commit_info(const ObjectDb& db, OidHandle handle, Inflater& inflater,
                                   CommitStore& store);
// As get_commit_info, into out and reusing its storage, for a walk that asks for every commit it meets.
Result<void> get_commit_info_into(const ObjectDb& db, OidHandle handle, Inflater& inflater,
                                  CommitStore& store, CommitInfo& out);
// As get_commit_info_into, for a commit that the caller found not loaded in the store, with the commit-graph
// position noted for it then (commit_store::graph_position_of): loads it without looking in the store again.
Result<void> load_commit_info_into(const ObjectDb& db, OidHandle handle, uint64_t position_hint,
                                   Inflater& inflater, CommitStore& store, CommitInfo& out);
// Whether an error of get_commit_info says the commit does not exist, or that its object does not parse
// as a commit (a damaged header), rather than that it could not be read.
bool is_missing_commit_error(const Error& error);
bool is_unparsable_commit_error(const Error& error);

// A commit's committer time, loading it on a miss; nothing when its object is missing or is not a commit.
Result<std::optional<int64_t>> load_commits_by_handle(const ObjectDb& db, OidHandle handle,
                                                      Inflater& inflater, CommitStore& store);

} // namespace object_db

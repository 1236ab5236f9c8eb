/*
 * Gives object ids small dense handles and keeps each loaded commit's generation, time and parents
 * in columns indexed by handle. A commit is looked for in the store first; on a miss the
 * commit-graph is asked, then the object itself is read and parsed, and the result goes back into
 * the store with its parents interned. Ids sit in segments that stay where they were allocated, so
 * a handle is resolved without a lock, while the hash shards that find a handle by id each have
 * their own mutex. Commit columns are guarded by one reader-writer lock. Parents' commit-graph
 * positions are noted along the way as hints for their own lookup later.
 */
#include "object_db/commit_store.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/object/parsing.h"
#include "object_db/object_db.h"

namespace object_db::commit_store {

namespace {

// A slot holds a handle in its low half and the upper half of the id's hash in its high half: most probes
// that miss are told apart without reading the id, and the slot's place follows from the slot alone when a
// shard grows. The shard is chosen by the hash's low bits, so the two do not depend on each other.
constexpr uint64_t kEmptySlot = ~uint64_t(0);
// Segment s holds 1024 << s ids, so a few segments cover a large range of handles and growing
// never moves an id already written.
constexpr size_t kSegmentBase = 1024;
// Must be a power of two: shards only ever double from here, and the probing masks with the slot
// count minus one.
constexpr size_t kFirstShardSlots = 64;

// Takes the id's first eight bytes as a little-endian number. An object id is itself a digest, so
// its bytes are spread well enough without further mixing.
uint64_t oid_hash(const ObjectId& id) {
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i)
        value |= uint64_t(id.bytes[i]) << (8 * i);
    return value;
}

// Could equal kEmptySlot only for handle 0xFFFFFFFF together with an upper hash half of all ones.
uint64_t slot_value(uint64_t hash, OidHandle handle) {
    return (hash & 0xFFFFFFFF00000000) | handle;
}

// Linear probing from the place the upper hash half gives. It does not look for duplicates and
// ends only at an empty slot, so callers check for the id and make room with reserve_in first.
void insert_slot(std::vector<uint64_t>& slots, uint64_t value) {
    const size_t mask = slots.size() - 1;
    for (size_t slot = (value >> 32) & mask;; slot = (slot + 1) & mask) {
        if (slots[slot] == kEmptySlot) {
            slots[slot] = value;
            return;
        }
    }
}

// The segment a handle lies in, and its place there.
std::pair<size_t, size_t> segment_place(OidHandle handle) {
    // Segment s starts at handle 1024 * (2^s - 1). For handle 5000 the block is 4 + 1 = 5, whose
    // bit width 3 gives segment 2; that segment starts at 3072, so the place is 1928. Handle 1024
    // is the first of segment 1.
    const size_t block = size_t(handle) / kSegmentBase + 1;
    const size_t segment = static_cast<size_t>(std::bit_width(block)) - 1;
    return {segment, size_t(handle) - kSegmentBase * ((size_t(1) << segment) - 1)};
}

} // namespace

OidTable::OidTable() = default;

// Frees raw storage as allocated_slot_of obtained it, running no destructors; segments never made
// are null, which operator delete accepts. Relaxed loads do because no other thread may still use
// the table.
OidTable::~OidTable() {
    for (std::atomic<ObjectId*>& segment : segments_)
        ::operator delete(segment.load(std::memory_order_relaxed));
}

// Takes no lock: the acquire load pairs with the exchange in allocated_slot_of. Null means that
// the handle's segment has not been allocated.
ObjectId* OidTable::slot_of(OidHandle handle) const {
    const auto [segment, place] = segment_place(handle);
    ObjectId* ids = segments_[segment].load(std::memory_order_acquire);
    return ids ? ids + place : nullptr;
}

// Handles of one segment are given out under different shard mutexes, so two threads can arrive
// here for the same missing segment at once; the shard lock does not prevent it.
ObjectId& OidTable::allocated_slot_of(OidHandle handle) {
    const auto [segment, place] = segment_place(handle);
    ObjectId* ids = segments_[segment].load(std::memory_order_acquire);
    if (!ids) {
        // Left uninitialised: the pages of a large segment are only made resident as ids are written.
        auto* made = static_cast<ObjectId*>(::operator new(sizeof(ObjectId) * (kSegmentBase << segment)));
        // One thread's segment wins. A failed exchange loads the winner's pointer into ids, so the
        // loser frees its own allocation and goes on with the shared one.
        if (segments_[segment].compare_exchange_strong(ids, made, std::memory_order_acq_rel))
            ids = made;
        else
            ::operator delete(made);
    }
    return ids[place];
}

// The caller holds the shard's mutex. An empty shard has to be answered first, as its mask would
// wrap around; in any other shard the load limit in reserve_in leaves empty slots, so the probe
// ends.
std::optional<OidHandle> OidTable::find_in(const Shard& shard, uint64_t hash, const ObjectId& id) const {
    if (shard.slots.empty())
        return std::nullopt;
    const size_t mask = shard.slots.size() - 1;
    for (size_t slot = (hash >> 32) & mask;; slot = (slot + 1) & mask) {
        const uint64_t value = shard.slots[slot];
        if (value == kEmptySlot)
            return std::nullopt;
        const auto handle = static_cast<OidHandle>(value);
        // The upper hash halves are compared first, and the id is fetched only when they agree.
        // Reading through the pointer needs no null check, since a slot is inserted only after its
        // id was written, under this same mutex.
        if ((value >> 32) == (hash >> 32) && *slot_of(handle) == id)
            return handle;
    }
}

std::optional<OidHandle> OidTable::find(const ObjectId& id) const {
    const uint64_t hash = oid_hash(id);
    const Shard& shard = shard_of(hash);
    const std::lock_guard lock(shard.mutex);
    return find_in(shard, hash, id);
}

// Makes room for count more ids, with the shard's mutex held. With 64 slots, 48 ids fit: the 49th
// gives 49 * 4 = 196 > 192 and the shard goes to 128. A shard without slots starts at 64, and a
// large count may double several times before the one rehash.
void OidTable::reserve_in(Shard& shard, size_t count) {
    // At most three quarters full; a shard doubles, each slot moving to the place its own hash bits give.
    size_t size = shard.slots.size();
    while ((shard.used + count) * 4 > size * 3)
        size = std::max(size * 2, kFirstShardSlots);
    if (size == shard.slots.size())
        return;
    std::vector<uint64_t> slots(size, kEmptySlot);
    for (const uint64_t value : shard.slots)
        if (value != kEmptySlot)
            insert_slot(slots, value);
    shard.slots = std::move(slots);
}

// Lookup and insertion happen under one hold of the shard's mutex, so two threads interning the
// same id get the same handle.
OidHandle OidTable::intern(const ObjectId& id) {
    const uint64_t hash = oid_hash(id);
    Shard& shard = shard_of(hash);
    const std::lock_guard lock(shard.mutex);
    if (const std::optional<OidHandle> known = find_in(shard, hash, id))
        return *known;
    reserve_in(shard, 1);
    // The handle is taken only for an id no shard holds, so handles stay dense; the id is written before
    // the slot that leads to it.
    const auto handle = static_cast<OidHandle>(count_.fetch_add(1, std::memory_order_acq_rel));
    allocated_slot_of(handle) = id;
    insert_slot(shard.slots, slot_value(hash, handle));
    ++shard.used;
    return handle;
}

// Appends one handle per id to out, in the order of ids. Neighbouring ids of the same shard form a
// run that is handled under a single lock, with one growth and one step of the handle counter.
void OidTable::intern_all(std::span<const ObjectId> ids, std::vector<OidHandle>& out) {
    const size_t first = out.size();
    out.resize(first + ids.size());
    // The run's ids that no shard holds, as (id, place in ids); the first place of each distinct one.
    thread_local std::vector<std::pair<ObjectId, size_t>> missing;
    thread_local std::vector<size_t> order;
    for (size_t begin = 0; begin < ids.size();) {
        Shard& shard = shard_of(oid_hash(ids[begin]));
        size_t end = begin + 1;
        while (end < ids.size() && &shard_of(oid_hash(ids[end])) == &shard)
            ++end;
        // A run of one goes through intern, which locks the shard itself, so this has to come
        // before the lock below.
        if (end == begin + 1) {
            out[first + begin] = intern(ids[begin]);
            begin = end;
            continue;
        }
        const std::lock_guard lock(shard.mutex);
        missing.clear();
        for (size_t index = begin; index < end; ++index) {
            if (const std::optional<OidHandle> known = find_in(shard, oid_hash(ids[index]), ids[index]))
                out[first + index] = *known;
            else
                missing.emplace_back(ids[index], index);
        }
        // Say a run holds A, B, A, none of them known, and the counter is at 10. Sorting puts A's
        // two places together, order keeps places 0 and 1, A becomes 10 and B 11, and the run's
        // output is 10, 11, 10.
        if (!missing.empty()) {
            // An id may come more than once: the first time in ids takes its handle, as one by one. Sorted
            // ids (a commit-graph's) need no sorting to tell.
            const auto by_id = [](const auto& a, const auto& b) { return a.first < b.first; };
            // The sort must be stable: the first entry among equal ids is then the one with the
            // lowest place, which is the one order keeps.
            if (!std::is_sorted(missing.begin(), missing.end(), by_id))
                std::stable_sort(missing.begin(), missing.end(), by_id);
            order.clear();
            for (size_t i = 0; i < missing.size(); ++i)
                if (i == 0 || missing[i].first != missing[i - 1].first)
                    order.push_back(missing[i].second);
            // Back to the order of the input, so that new handles rise in the order in which the
            // ids first appear rather than in id order.
            std::sort(order.begin(), order.end());
            reserve_in(shard, order.size());
            // Claims a contiguous block of handles in one step; threads working on other shards
            // get handles before or after it, not within it.
            const auto base =
                static_cast<OidHandle>(count_.fetch_add(order.size(), std::memory_order_acq_rel));
            for (size_t i = 0; i < order.size(); ++i) {
                const ObjectId& id = ids[order[i]];
                const auto handle = static_cast<OidHandle>(base + i);
                allocated_slot_of(handle) = id;
                insert_slot(shard.slots, slot_value(oid_hash(id), handle));
                ++shard.used;
            }
            // Repeats as well as first occurrences are resolved through the table, which now holds
            // every id of the run, so the result of find_in can be dereferenced.
            for (const auto& [id, index] : missing)
                out[first + index] = *find_in(shard, oid_hash(id), id);
        }
        begin = end;
    }
}

// Empty for a handle that was not given out. The counter is raised before the segment is made, so
// a handle below count() can still meet a null segment for a moment, hence the second check.
std::optional<ObjectId> OidTable::oid(OidHandle handle) const {
    if (handle >= count())
        return std::nullopt;
    const ObjectId* id = slot_of(handle);
    if (!id)
        return std::nullopt;
    return *id;
}

// Segments count at their full allocated size, even where pages were not touched yet. Shards are
// locked one after another, so under concurrent interning the sum is not a snapshot of one moment.
size_t OidTable::memory_usage() const {
    size_t total = sizeof(*this);
    for (size_t segment = 0; segment < kSegments; ++segment)
        if (segments_[segment].load(std::memory_order_acquire))
            total += sizeof(ObjectId) * (kSegmentBase << segment);
    for (const Shard& shard : shards_) {
        const std::lock_guard lock(shard.mutex);
        total += shard.slots.capacity() * sizeof(uint64_t);
    }
    return total;
}

size_t CommitData::memory_usage() const {
    return generation.memory_usage() + committer_time.memory_usage() + parent_start.memory_usage() +
           parent_count.memory_usage() + loaded.memory_usage() + parents.memory_usage() +
           graph_position.memory_usage();
}

// Needs exclusive access to data, which store_commit provides. Storing a handle again overwrites
// its fields and appends a new run of parents; the earlier run stays in the column, no longer
// referred to.
void set_commit_data(CommitData& data, OidHandle handle, uint64_t generation, int64_t committer_time,
                     std::span<const OidHandle> parents) {
    // Columns are indexed by handle and may have gaps for ids that were interned but not loaded.
    // The loaded bits take one word for 64 handles: handle 130 needs length 131, thus 3 words, and
    // is bit 2 of word 2.
    if (handle >= data.length()) {
        const size_t length = size_t(handle) + 1;
        data.generation.grow_to(length);
        data.committer_time.grow_to(length);
        data.parent_start.grow_to(length);
        data.parent_count.grow_to(length);
        data.loaded.grow_to((length + 63) / 64);
    }
    // Parents beyond kMaxParents are dropped without an error, and the number kept is stored in a
    // single byte below.
    parents = parents.first(std::min(parents.size(), kMaxParents));
    // A run must not cross into the next chunk: skip what is left of this one.
    if (parents.size() > data.parents.room_in_chunk())
        data.parents.grow_to(data.parents.size() + data.parents.room_in_chunk());
    data.loaded[handle >> 6] |= uint64_t(1) << (handle & 63);
    data.generation[handle] = generation;
    data.committer_time[handle] = committer_time;
    // Taken after the skip above, so it points at the first parent actually pushed and not at the
    // filler before it.
    data.parent_start[handle] = static_cast<uint32_t>(data.parents.size());
    data.parent_count[handle] = static_cast<uint8_t>(parents.size());
    for (const OidHandle parent : parents)
        data.parents.push_back(parent);
}

// Positions are stored plus one, which leaves 0 to mean that none is noted. A position of
// 0xFFFFFFFF or more would not fit in 32 bits after the addition and is left out; that costs only
// the hint. With no positions given, as for a commit parsed from its object, nothing is noted.
void set_graph_positions(CommitData& data, std::span<const OidHandle> parents,
                         std::span<const uint64_t> positions) {
    for (size_t i = 0; i < parents.size() && i < positions.size(); ++i) {
        if (positions[i] >= 0xFFFFFFFF)
            continue;
        data.graph_position.grow_to(size_t(parents[i]) + 1);
        data.graph_position[parents[i]] = static_cast<uint32_t>(positions[i] + 1);
    }
}

// Undoes the offset of set_graph_positions: a stored 1 is position 0. A handle past the column's
// end has no position either.
uint64_t graph_position_of(const CommitData& data, OidHandle handle) {
    if (handle >= data.graph_position.size() || data.graph_position[handle] == 0)
        return commit_graph::kNoPosition;
    return data.graph_position[handle] - 1;
}

} // namespace object_db::commit_store

namespace object_db {

CommitStore::CommitStore(std::string path)
    : path_(std::move(path)) {}

OidHandle CommitStore::intern(const ObjectId& id) {
    return oids_.intern(id);
}

void CommitStore::intern_all(std::span<const ObjectId> ids, std::vector<OidHandle>& out) {
    oids_.intern_all(ids, out);
}

std::optional<ObjectId> CommitStore::oid(OidHandle handle) const {
    return oids_.oid(handle);
}

std::optional<OidHandle> CommitStore::find(const ObjectId& id) const {
    return oids_.find(id);
}

size_t CommitStore::oid_count() const {
    return oids_.count();
}

std::string CommitStore::describe(OidHandle handle) const {
    if (const std::optional<ObjectId> id = oid(handle))
        return id->to_hex();
    return fmt::format("unknown oid. handle: OidHandle({})", handle);
}

// Both updates share one exclusive lock, so a reader that sees the commit also sees the positions
// noted for its parents.
void CommitStore::store_commit(OidHandle handle, uint64_t generation, int64_t committer_time,
                               std::span<const OidHandle> parents,
                               std::span<const uint64_t> parent_positions) {
    std::unique_lock lock(data_lock_);
    object_db::commit_store::set_commit_data(data_, handle, generation, committer_time, parents);
    object_db::commit_store::set_graph_positions(data_, parents, parent_positions);
}

// True only for the caller that adds the path, so of several threads asking about one pack a
// single one gets to read it.
bool CommitStore::note_pack_read(const std::string& pack_path) {
    const std::lock_guard lock(packs_read_mutex_);
    return packs_read_.insert(pack_path).second;
}

// Takes back a note_pack_read, after which the next call for that path returns true again.
void CommitStore::forget_pack_read(const std::string& pack_path) {
    const std::lock_guard lock(packs_read_mutex_);
    packs_read_.erase(pack_path);
}

size_t CommitStore::memory_usage() const {
    // The id table is measured before data_lock_ is taken, so the shard mutexes are not acquired
    // while holding it.
    const size_t total = sizeof(*this) + path_.capacity() + oids_.memory_usage();
    std::shared_lock lock(data_lock_);
    return total + data_.memory_usage();
}

namespace {

// Not just wording: is_unparsable_commit_error recognises errors by this prefix, so the text and
// its place at the start of the message matter.
constexpr std::string_view kParseCommit = "parse commit time and parents for ";

// Returns a reference, either into db or to fallback, so the caller's fallback string must outlive
// the use of the result.
const std::string& objects_dir(const ObjectDb& db, std::string& fallback) {
    if (!db.object_dirs.empty())
        return db.object_dirs.front();
    fallback = db.git_dir + "/objects";
    return fallback;
}

// Loads a commit that the store does not hold yet into out, reusing its storage; false when its object does
// not exist. hint is the commit-graph position noted for it (commit_store::graph_position_of).
Result<bool> load_missing(const ObjectDb& db, OidHandle handle, uint64_t hint, Inflater& inflater,
                          CommitStore& store, CommitInfo& out) {
    const std::optional<ObjectId> id = store.oid(handle);
    if (!id)
        return std::unexpected(Error::format("resolve oid handle {}", handle));
    // Kept per thread so that its vectors keep their capacity from commit to commit;
    // lookup_commit_into clears them before filling.
    thread_local CommitLookup lookup;
    BT_ASSIGN_OR_RETURN(const bool found, lookup_commit_into(db, *id, inflater, lookup, hint));
    if (!found)
        return false;
    out.generation = lookup.generation;
    out.committer_time = lookup.committer_time;
    // intern_all appends, so the parents of the previous commit must go first. Interning comes
    // before store_commit because the store keeps parents as handles.
    out.parents.clear();
    store.intern_all(lookup.parents, out.parents);
    store.store_commit(handle, out.generation, out.committer_time, out.parents, lookup.parent_positions);
    return true;
}

// A commit's data into out from the store, or else the commit-graph position noted for it, under one read
// lock; true when the store holds the commit.
bool read_stored(const CommitStore& store, OidHandle handle, CommitInfo& out, uint64_t& hint) {
    // Parents are copied out while the lock is held, since the span refers to the store's own
    // columns. When the commit is not loaded only hint is written and out keeps its old content.
    return store.read([&](const commit_store::CommitData& data) {
        const auto parents = commit_store::is_commit_loaded(data, handle);
        if (!parents) {
            hint = commit_store::graph_position_of(data, handle);
            return false;
        }
        out.generation = data.generation[handle];
        out.committer_time = data.committer_time[handle];
        out.parents.assign(parents->begin(), parents->end());
        return true;
    });
}

} // namespace

// A graph that is absent or cannot be opened becomes an empty CommitGraph rather than an error,
// and lookup_commit_into tests for that with empty().
Result<const commit_graph::CommitGraph*> commit_graph_of(const ObjectDb& db) {
    std::string fallback;
    const std::string& directory = objects_dir(db, fallback);
    return add_context(
        db.commit_graph.get_or_try_init([&]() -> Result<std::unique_ptr<commit_graph::CommitGraph>> {
            // The graph only speeds reading up: one that cannot be read (truncated, corrupt, unreadable) is
            // read around through the objects, as git does, instead of failing every walk.
            Result<std::optional<commit_graph::CommitGraph>> graph =
                commit_graph::open_commit_graph(directory);
            return std::make_unique<commit_graph::CommitGraph>(graph && *graph ? std::move(**graph)
                                                                               : commit_graph::CommitGraph{});
        }),
        [&] { return fmt::format("open commit-graph at '{}'", directory); });
}

// The commit-graph goes first because it answers without inflating and parsing an object. A commit
// it does not list falls through to the object, but an error while searching an opened graph is
// returned, not read around.
Result<bool> lookup_commit_into(const ObjectDb& db, const ObjectId& id, Inflater& inflater, CommitLookup& out,
                                uint64_t position_hint) {
    out.parents.clear();
    out.parent_positions.clear();
    BT_ASSIGN_OR_RETURN(const commit_graph::CommitGraph* graph, commit_graph_of(db));
    if (!graph->empty()) {
        BT_ASSIGN_OR_RETURN(const bool in_graph,
                            add_context(commit_graph::find_commit_into(*graph, id, out, position_hint), [&] {
                                return fmt::format("try find commit in commit-graph {}", id.to_hex());
                            }));
        if (in_graph)
            return true;
    }
    BT_ASSIGN_OR_RETURN(const std::optional<RawObject> object,
                        add_context(read_object(db, id, inflater),
                                    [&] { return fmt::format("get commit {}", id.to_hex()); }));
    if (!object)
        return false;
    BT_TRY(lookup_commit_object(object->data, id, out));
    return true;
}

// Parses commit data that is already in memory. A commit object records no generation, so
// kNoGeneration is set, and the positions are cleared because they come from a commit-graph only.
Result<void> lookup_commit_object(std::string_view data, const ObjectId& id, CommitLookup& out) {
    Result<object::parsing::CommitHeaders> parsed = object::parsing::parse_commit_headers(data);
    if (!parsed)
        return std::unexpected(damaged_object(
            std::move(parsed).error().context(fmt::format("{}{}", kParseCommit, id.to_hex())), id.to_hex()));
    const object::parsing::CommitHeaders& headers = *parsed;
    out.generation = commit_store::kNoGeneration;
    out.committer_time = static_cast<int64_t>(headers.committer_time);
    out.parents.assign(headers.parents.begin(), headers.parents.end());
    out.parent_positions.clear();
    return {};
}

// Works without a CommitStore: nothing is interned or kept, and there is no position hint to pass
// on.
Result<std::optional<CommitLookup>> lookup_commit(const ObjectDb& db, const ObjectId& id,
                                                  Inflater& inflater) {
    CommitLookup lookup;
    BT_ASSIGN_OR_RETURN(const bool found,
                        lookup_commit_into(db, id, inflater, lookup, commit_graph::kNoPosition));
    if (!found)
        return std::nullopt;
    return lookup;
}

// Searches all messages, so the error is still recognised after callers have wrapped further
// context around it.
bool is_unparsable_commit_error(const Error& error) {
    const std::vector<std::string> messages = error.messages();
    return std::any_of(messages.begin(), messages.end(),
                       [](const std::string& message) { return message.starts_with(kParseCommit); });
}

namespace {
// Shared by load_commit_info_into, which writes it, and is_missing_commit_error, which looks for
// it; the two must stay in step.
constexpr std::string_view kFindCommit = "find commit ";
}

// The store answers repeated reads. On a miss, the position found under the same lock is handed on
// as the hint.
Result<void> get_commit_info_into(const ObjectDb& db, OidHandle handle, Inflater& inflater,
                                  CommitStore& store, CommitInfo& out) {
    uint64_t hint = commit_graph::kNoPosition;
    if (read_stored(store, handle, out, hint))
        return {};
    return load_commit_info_into(db, handle, hint, inflater, store, out);
}

// Does not ask the store first, so it suits callers that have just seen the commit missing there
// and hold its hint. A commit that does not exist is an error here, where load_missing reports
// false.
Result<void> load_commit_info_into(const ObjectDb& db, OidHandle handle, uint64_t position_hint,
                                   Inflater& inflater, CommitStore& store, CommitInfo& out) {
    BT_ASSIGN_OR_RETURN(const bool loaded, load_missing(db, handle, position_hint, inflater, store, out));
    if (!loaded)
        return std::unexpected(Error::format("{}{}", kFindCommit, store.describe(handle)));
    return {};
}

Result<CommitInfo> get_commit_info(const ObjectDb& db, OidHandle handle, Inflater& inflater,
                                   CommitStore& store) {
    CommitInfo info;
    BT_TRY(get_commit_info_into(db, handle, inflater, store, info));
    return info;
}

// Looks at the last message alone, unlike is_unparsable_commit_error; an error without messages
// gives false.
bool is_missing_commit_error(const Error& error) {
    const std::vector<std::string> messages = error.messages();
    return !messages.empty() && messages.back().starts_with(kFindCommit);
}

// Returns the committer time, loading the commit into the store if needed. Empty means that the
// object does not exist or is not a commit.
Result<std::optional<int64_t>> load_commits_by_handle(const ObjectDb& db, OidHandle handle,
                                                      Inflater& inflater, CommitStore& store) {
    thread_local CommitInfo info;
    uint64_t hint = commit_graph::kNoPosition;
    if (read_stored(store, handle, info, hint))
        return info.committer_time;
    Result<bool> loaded = load_missing(db, handle, hint, inflater, store, info);
    if (!loaded) {
        // Only the wrong object type is turned into an empty result; damaged objects, failed reads
        // and unknown handles remain errors.
        if (is_not_commit_error(loaded.error()))
            return std::nullopt;
        return std::unexpected(std::move(loaded).error());
    }
    if (!*loaded)
        return std::nullopt;
    return info.committer_time;
}

} // namespace object_db

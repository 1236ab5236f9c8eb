#include "object_db/commit_prefetch.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <thread>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/concurrent_unordered_set.h>
#include <tbb/concurrent_vector.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_for_each.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/commit_store.h"
#include "object_db/inflater.h"
#include "object_db/object_db.h"
#include "object_db/pack.h"
#include "oid_hash.h"

namespace object_db {

namespace {

// Commits read by one pool thread and not stored yet. They go into the store in batches, so that the
// threads do not queue on the store's locks for every commit.
struct Batch {
    struct Commit {
        ObjectId id;
        uint64_t generation;
        int64_t committer_time;
        size_t first_parent;
        size_t parent_count;
    };
    Inflater inflater;
    // The commit at hand, inflated.
    std::string buffer;
    CommitLookup lookup;
    std::vector<Commit> commits;
    std::vector<ObjectId> parents;
    // Scratch lists of flush, kept between batches.
    std::vector<ObjectId> ids;
    std::vector<OidHandle> handles;
    std::vector<uint32_t> slots;
    std::vector<OidHandle> parent_handles;
    std::vector<ObjectId> elsewhere;
    std::vector<size_t> elsewhere_at;
    std::vector<OidHandle> elsewhere_handles;
};

constexpr size_t kBatchSize = 256;
constexpr uint32_t kNoSlot = UINT32_MAX;

// The place of an id in a table of the batch's commits (slot_count a power of two): an id's bytes are
// uniform already.
size_t batch_slot(const ObjectId& id, size_t slot_count) {
    uint64_t bits = 0;
    std::memcpy(&bits, id.bytes.data(), sizeof bits);
    return static_cast<size_t>(bits) & (slot_count - 1);
}

// Commits that the store holds already keep what they have: another walk may have loaded them meanwhile,
// possibly from the commit-graph with a real generation. A pack lists the commits of a line one after the
// other, so most parents in a batch are commits of the same batch: those take the handles just given to
// the batch's commits, and only the rest are looked up in the store's table of ids, where in a history of
// millions each look-up misses the cache. The handles are the ones interning every parent would give.
void flush(CommitStore& store, Batch& batch) {
    if (batch.commits.empty())
        return;
    batch.ids.clear();
    for (const Batch::Commit& commit : batch.commits)
        batch.ids.push_back(commit.id);
    batch.handles.clear();
    store.intern_all(batch.ids, batch.handles);

    const size_t slot_count = std::bit_ceil(batch.ids.size() * 2);
    batch.slots.assign(slot_count, kNoSlot);
    for (size_t i = 0; i < batch.ids.size(); ++i) {
        size_t slot = batch_slot(batch.ids[i], slot_count);
        while (batch.slots[slot] != kNoSlot)
            slot = (slot + 1) & (slot_count - 1);
        batch.slots[slot] = static_cast<uint32_t>(i);
    }
    batch.parent_handles.assign(batch.parents.size(), 0);
    batch.elsewhere.clear();
    batch.elsewhere_at.clear();
    for (size_t p = 0; p < batch.parents.size(); ++p) {
        const ObjectId& parent = batch.parents[p];
        size_t slot = batch_slot(parent, slot_count);
        while (batch.slots[slot] != kNoSlot && batch.ids[batch.slots[slot]] != parent)
            slot = (slot + 1) & (slot_count - 1);
        if (batch.slots[slot] != kNoSlot) {
            batch.parent_handles[p] = batch.handles[batch.slots[slot]];
        } else {
            batch.elsewhere.push_back(parent);
            batch.elsewhere_at.push_back(p);
        }
    }
    batch.elsewhere_handles.clear();
    store.intern_all(batch.elsewhere, batch.elsewhere_handles);
    for (size_t k = 0; k < batch.elsewhere_at.size(); ++k)
        batch.parent_handles[batch.elsewhere_at[k]] = batch.elsewhere_handles[k];

    const std::span<const OidHandle> parent_handles(batch.parent_handles);
    store.write([&](commit_store::CommitData& data) {
        for (size_t i = 0; i < batch.commits.size(); ++i) {
            if (data.is_loaded(batch.handles[i]))
                continue;
            const Batch::Commit& commit = batch.commits[i];
            commit_store::set_commit_data(data, batch.handles[i], commit.generation, commit.committer_time,
                                          parent_handles.subspan(commit.first_parent, commit.parent_count));
        }
    });
    batch.commits.clear();
    batch.parents.clear();
}

// Adds the commit in batch.lookup to the batch, flushing a full batch.
void add_looked_up(CommitStore& store, Batch& batch, const ObjectId& id) {
    const size_t count = std::min(batch.lookup.parents.size(), commit_store::kMaxParents);
    batch.commits.push_back(
        {id, batch.lookup.generation, batch.lookup.committer_time, batch.parents.size(), count});
    batch.parents.insert(batch.parents.end(), batch.lookup.parents.begin(),
                         batch.lookup.parents.begin() + std::ptrdiff_t(count));
    if (batch.commits.size() >= kBatchSize)
        flush(store, batch);
}

// The read ends at the first stretch of a pack's bytes that holds no commit.
constexpr uint64_t kPackStretch = uint64_t(16) << 20;
// At most this much of a pack is listed from its index at once: the offsets of a window's entries are held,
// 4 bytes each from the window's start, until its stretches are read. Each listing reads the whole table of
// offsets, which for a pack of millions of objects takes longer than reading a stretch; a commit's entry
// takes about 150 bytes, so a window of commits holds about 1.8 million offsets (7 MB).
constexpr uint64_t kPackWindow = uint64_t(256) << 20;
static_assert(kPackWindow <= (uint64_t(1) << 32));
static_assert(kPackWindow <= (uint64_t(1) << kSortedOffsetBits));
// A window's entries are read in parts of this many, each part's pages mapped in one call.
constexpr size_t kPartEntries = 1024;

// The offsets of the pack's entries that lie in [begin, end), in order, counted from begin. The pages of
// the index's offsets are given back as they are gone through.
std::vector<uint32_t> entries_between(const pack::PackFile& pack, uint64_t begin, uint64_t end,
                                      const utils::CancelFlag& cancel) {
    tbb::enumerable_thread_specific<std::vector<uint32_t>> found;
    tbb::parallel_for(tbb::blocked_range<uint64_t>(0, pack.object_count, 16384),
                      [&](const tbb::blocked_range<uint64_t>& range) {
                          if (cancel.is_canceled())
                              return;
                          std::vector<uint32_t>& local = found.local();
                          for (uint64_t position = range.begin(); position < range.end(); ++position) {
                              const Result<uint64_t> offset = pack::entry_offset(pack, position);
                              if (offset && *offset >= begin && *offset < end)
                                  local.push_back(static_cast<uint32_t>(*offset - begin));
                          }
                          pack::release_offset_pages(pack, range.begin(), range.end());
                      });
    std::vector<uint32_t> offsets;
    for (const std::vector<uint32_t>& part : found)
        offsets.insert(offsets.end(), part.begin(), part.end());
    sort_window_offsets(offsets);
    return offsets;
}

// Reads the commit entries among offsets into the batch, except those of the commit-graph; answers how
// many commit entries there were. An entry's id is the hash of its contents, so that the index's table of
// ids, which lists the pack's every object, is not read for it. In pack order, a delta's base was usually
// read just before it and is still among the batch's delta bases.
size_t read_commit_entries(const pack::PackFile& pack, const commit_graph::CommitGraph& graph, uint64_t base,
                           std::span<const uint32_t> offsets, CommitStore& store, Batch& batch) {
    thread_local commit_graph::GraphCommit in_graph;
    size_t commits = 0;
    for (const uint32_t from_base : offsets) {
        const uint64_t offset = base + from_base;
        const Result<std::optional<ObjectKind>> kind = pack::entry_kind(pack, offset);
        if (!kind || *kind != ObjectKind::Commit)
            continue;
        ++commits;
        // A commit stored whole, as nearly all are, is inflated into the batch's buffer; one stored as a
        // delta is read with its chain.
        const Result<pack::EntryStart> start = pack::read_entry_start(pack, offset);
        if (!start)
            continue;
        if (start->kind) {
            if (!pack::inflate_entry_data_into(pack, *start, batch.inflater, batch.buffer))
                continue;
        } else {
            Result<RawObject> object = pack::read_pack_entry(pack, offset, batch.inflater);
            if (!object || object->kind != ObjectKind::Commit)
                continue;
            batch.buffer = std::move(object->data);
        }
        const std::string_view data = batch.buffer;
        const ObjectId id = oid::hash_object("commit", data);
        if (!graph.empty()) {
            const Result<bool> graphed = commit_graph::find_commit_into(graph, id, in_graph);
            if (!graphed || *graphed)
                continue;
        }
        if (lookup_commit_object(data, id, batch.lookup))
            add_looked_up(store, batch, id);
    }
    return commits;
}

// Reads the commit entries of one window of a pack (its entries' offsets, in order, between begin and end);
// answers whether a stretch of it held no commit, which ends the pack's read. The parts go to the pool's
// threads in pack order, each thread taking the next part as soon as it is done, so no thread waits for
// the others between stretches: a stretch without commits is known once all its parts are read, and parts
// that start after it are not started then.
bool read_window(const pack::PackFile& pack, const MappedFile& mapping,
                 const commit_graph::CommitGraph& graph, std::span<const uint32_t> offsets, uint64_t begin,
                 uint64_t end, CommitStore& store, tbb::enumerable_thread_specific<Batch>& batches,
                 const utils::CancelFlag& cancel) {
    const size_t parts = (offsets.size() + kPartEntries - 1) / kPartEntries;
    const size_t stretches = size_t((end - begin + kPackStretch - 1) / kPackStretch);
    const auto stretch_of = [&](size_t part) { return size_t(offsets[part * kPartEntries] / kPackStretch); };
    // Per stretch: its parts not read yet, and the commits its read parts held.
    std::vector<std::atomic<size_t>> unread(stretches);
    std::vector<std::atomic<size_t>> commits(stretches);
    for (size_t part = 0; part < parts; ++part)
        unread[stretch_of(part)].fetch_add(1, std::memory_order_relaxed);
    // Parts that start at or after this offset are not read: an earlier stretch held no commit. A stretch
    // without entries (inside one large object) holds none either.
    std::atomic<uint64_t> stop_at{end};
    for (size_t stretch = 0; stretch < stretches; ++stretch)
        if (unread[stretch].load(std::memory_order_relaxed) == 0) {
            stop_at.store(begin + stretch * kPackStretch, std::memory_order_relaxed);
            break;
        }
    // The stretches before this one are read whole. A part is read only in the first stretch not read whole
    // or the one after it, so that past a pack's commits no more than a stretch is read to no purpose.
    std::atomic<size_t> settled{0};
    std::mutex settling;
    const auto settle = [&] {
        const std::lock_guard lock(settling);
        size_t stretch = settled.load(std::memory_order_relaxed);
        while (stretch < stretches && unread[stretch].load(std::memory_order_acquire) == 0)
            ++stretch;
        settled.store(stretch, std::memory_order_release);
    };
    settle();
    std::atomic<size_t> next{0};
    const auto read_parts = [&] {
        for (;;) {
            const size_t part = next.fetch_add(1, std::memory_order_relaxed);
            if (part >= parts || cancel.is_canceled())
                return;
            const size_t first = part * kPartEntries;
            const size_t last = std::min(first + kPartEntries, offsets.size());
            const uint64_t from = begin + offsets[first];
            const uint64_t to = last < offsets.size() ? begin + offsets[last] : end;
            const size_t stretch = stretch_of(part);
            // Another thread still reads the last part of an earlier stretch: a short wait.
            while (stretch > settled.load(std::memory_order_acquire) + 1 && !cancel.is_canceled() &&
                   from < stop_at.load(std::memory_order_acquire))
                std::this_thread::yield();
            if (from >= stop_at.load(std::memory_order_acquire) || cancel.is_canceled())
                return;
            mapping.populate_pages(from, to - from);
            const size_t read = read_commit_entries(pack, graph, begin, offsets.subspan(first, last - first),
                                                    store, batches.local());
            commits[stretch].fetch_add(read, std::memory_order_acq_rel);
            if (unread[stretch].fetch_sub(1, std::memory_order_acq_rel) != 1)
                continue;
            // The stretch's last part gives back its pages, in one call: a call per part would have the
            // threads queue on the mapping's page tables.
            const uint64_t stretch_begin = begin + stretch * kPackStretch;
            mapping.release_pages(stretch_begin, std::min(stretch_begin + kPackStretch, end) - stretch_begin);
            if (commits[stretch].load(std::memory_order_acquire) == 0) {
                uint64_t stop = stop_at.load(std::memory_order_relaxed);
                while (stretch_begin < stop && !stop_at.compare_exchange_weak(stop, stretch_begin)) {
                }
            }
            settle();
        }
    };
    // One task for each of the pool's threads; the calling thread runs tasks while it waits.
    tbb::task_group group;
    for (int thread = 0; thread < tbb::this_task_arena::max_concurrency(); ++thread)
        group.run(read_parts);
    group.wait();
    return stop_at.load(std::memory_order_relaxed) < end;
}

void read_packs(const ObjectDb& db, CommitStore& store, const utils::CancelFlag& cancel) {
    const Result<const pack::PackList*> packs = packs_of(db);
    const Result<const commit_graph::CommitGraph*> graph = commit_graph_of(db);
    if (!packs || !graph)
        return;
    tbb::enumerable_thread_specific<Batch> batches;
    for (const pack::PackFile& pack : (*packs)->packs) {
        if (cancel.is_canceled())
            break;
        if (!store.note_pack_read(pack.pack_path))
            continue;
        const Result<const pack::PackData*> data = pack.data();
        if (!data)
            continue;
        const MappedFile& mapping = (*data)->mapping;
        // A pack lists its commits before its trees and blobs (git writes them so): the first stretch
        // without a commit ends the read. Commits left in later stretches are followed one by one, as
        // without this read. The index is gone through once for a window of stretches.
        bool commits_end = false;
        for (uint64_t begin = 0; begin < mapping.size() && !commits_end && !cancel.is_canceled();) {
            const uint64_t window_end = std::min<uint64_t>(begin + kPackWindow, mapping.size());
            // Looking objects up by id maps most of the index's table of ids, which this read does not need.
            pack.index.release_pages();
            const std::vector<uint32_t> offsets = entries_between(pack, begin, window_end, cancel);
            commits_end =
                read_window(pack, mapping, **graph, offsets, begin, window_end, store, batches, cancel);
            // A delta's base may lie in an earlier window: it is read again from the file when needed.
            mapping.release_pages(begin, window_end - begin);
            begin = window_end;
        }
        mapping.release_pages();
        pack.index.release_pages();
        // A walk started after this one is canceled (a refresh that replaced this one) reads the pack.
        if (cancel.is_canceled())
            store.forget_pack_read(pack.pack_path);
    }
    for (Batch& batch : batches)
        flush(store, batch);
    batches.clear();
    // The threads' batches, delta bases and lists of offsets are gone: their memory goes back to the system
    // now rather than when the application next falls idle, since what follows the read (the walk, the
    // first rows) needs memory of its own. Under the address sanitizer the C library's allocator serves
    // nothing, and its first use from two threads at once reads heaps that are not made yet.
#if !defined(__SANITIZE_ADDRESS__)
    malloc_trim(0);
#endif
}

} // namespace

void sort_window_offsets(std::vector<uint32_t>& offsets) {
    // By digits of half the bits, least significant first. Each pass counts and then moves the entries of
    // a few stretches of the list on the pool's threads at once; an entry's place is the count of smaller
    // digits, then of its digit in earlier stretches, so that every pass keeps the order of the last.
    constexpr unsigned kDigitBits = kSortedOffsetBits / 2;
    constexpr size_t kDigits = size_t(1) << kDigitBits;
    constexpr uint32_t kDigitMask = uint32_t(kDigits - 1);
    constexpr size_t kLeastPerStretch = size_t(1) << 16;
    const size_t stretches = std::clamp<size_t>(offsets.size() / kLeastPerStretch, 1,
                                                size_t(tbb::this_task_arena::max_concurrency()));
    const size_t per_stretch = (offsets.size() + stretches - 1) / stretches;
    std::vector<uint32_t> sorted(offsets.size());
    std::vector<size_t> places(stretches * kDigits);
    for (unsigned shift = 0; shift < kSortedOffsetBits; shift += kDigitBits) {
        const auto digit = [shift](uint32_t offset) { return (offset >> shift) & kDigitMask; };
        const auto stretch_of = [&](size_t stretch) {
            const size_t first = std::min(stretch * per_stretch, offsets.size());
            return std::span<const uint32_t>(offsets).subspan(first,
                                                              std::min(per_stretch, offsets.size() - first));
        };
        tbb::parallel_for(size_t(0), stretches, [&](size_t stretch) {
            size_t* counts = places.data() + stretch * kDigits;
            std::fill(counts, counts + kDigits, 0);
            for (const uint32_t offset : stretch_of(stretch))
                ++counts[digit(offset)];
        });
        size_t place = 0;
        for (size_t value = 0; value < kDigits; ++value)
            for (size_t stretch = 0; stretch < stretches; ++stretch)
                place += std::exchange(places[stretch * kDigits + value], place);
        tbb::parallel_for(size_t(0), stretches, [&](size_t stretch) {
            size_t* next = places.data() + stretch * kDigits;
            for (const uint32_t offset : stretch_of(stretch))
                sorted[next[digit(offset)]++] = offset;
        });
        offsets.swap(sorted);
    }
}

size_t follows_before_pack_read(const ObjectDb& db) {
    const Result<const pack::PackList*> packs = packs_of(db);
    const Result<const commit_graph::CommitGraph*> graph = commit_graph_of(db);
    if (!packs || !graph || !(*graph)->empty())
        return kCommitsBeforePackRead;
    uint64_t objects = 0;
    for (const pack::PackFile& pack : (*packs)->packs)
        objects += pack.object_count;
    return objects >= kObjectsForPackReadFirst ? 0 : kCommitsBeforePackRead;
}

void read_packed_commits(const ObjectDb& db, CommitStore& store, utils::CancelFlag cancel) {
    read_packs(db, store, cancel);
}

void prefetch_commits(const ObjectDb& db, CommitStore& store, std::span<const OidHandle> starts,
                      utils::CancelFlag cancel) {
    tbb::concurrent_unordered_set<ObjectId> claimed;
    // Whether a commit is to be read: not claimed by another line, and not in the store already.
    const auto claim = [&](const ObjectId& id) {
        if (!claimed.insert(id).second)
            return false;
        const std::optional<OidHandle> known = store.find(id);
        return !known ||
               !store.read([&](const commit_store::CommitData& data) { return data.is_loaded(*known); });
    };
    std::atomic<size_t> read_from_objects{0};
    // Reads one commit into the batch; answers whether its parents are to be followed.
    const auto read = [&](const ObjectId& id, Batch& batch) {
        Result<bool> found =
            lookup_commit_into(db, id, batch.inflater, batch.lookup, commit_graph::kNoPosition);
        if (!found || !*found)
            return false;
        add_looked_up(store, batch, id);
        if (batch.lookup.generation != commit_store::kNoGeneration)
            return false;
        read_from_objects.fetch_add(1, std::memory_order_relaxed);
        return !db.shallow.contains(id);
    };

    // The starts on this thread: with a commit-graph they are usually all there is to read. A start may be
    // loaded alone (a branch's date, its behind and ahead counts); its line is followed all the same.
    std::vector<ObjectId> pending;
    {
        Batch batch;
        std::vector<OidHandle> loaded_parents;
        for (const OidHandle start : starts) {
            const std::optional<ObjectId> id = store.oid(start);
            if (!id || !claimed.insert(*id).second)
                continue;
            loaded_parents.clear();
            const bool loaded = store.read([&](const commit_store::CommitData& data) {
                const auto parents = commit_store::is_commit_loaded(data, start);
                if (parents && data.generation[start] == commit_store::kNoGeneration)
                    loaded_parents.assign(parents->begin(), parents->end());
                return parents.has_value();
            });
            if (loaded) {
                if (db.shallow.contains(*id))
                    continue;
                for (const OidHandle parent : loaded_parents)
                    if (const std::optional<ObjectId> parent_id = store.oid(parent);
                        parent_id && claim(*parent_id))
                        pending.push_back(*parent_id);
                continue;
            }
            if (!read(*id, batch))
                continue;
            for (const ObjectId& parent : batch.lookup.parents)
                if (claim(parent))
                    pending.push_back(parent);
        }
        flush(store, batch);
    }
    // Once the limit is reached, lines stop here, claimed but not read, and go on after the packs are read.
    std::atomic<bool> may_stop{true};
    std::atomic<bool> packs_next{false};
    const size_t follow_limit = follows_before_pack_read(db);
    tbb::concurrent_vector<ObjectId> after_packs;
    tbb::enumerable_thread_specific<Batch> batches;
    const auto follow = [&](const ObjectId& id, tbb::feeder<ObjectId>& feeder) {
        if (cancel.is_canceled())
            return;
        if (packs_next.load(std::memory_order_relaxed)) {
            after_packs.push_back(id);
            return;
        }
        Batch& batch = batches.local();
        if (!read(id, batch))
            return;
        if (may_stop.load(std::memory_order_relaxed) &&
            read_from_objects.load(std::memory_order_relaxed) >= follow_limit)
            packs_next.store(true, std::memory_order_relaxed);
        for (const ObjectId& parent : batch.lookup.parents)
            if (claim(parent))
                feeder.add(parent);
    };
    tbb::parallel_for_each(pending.begin(), pending.end(), follow);
    for (Batch& batch : batches)
        flush(store, batch);
    if (after_packs.empty())
        return;

    read_packed_commits(db, store, cancel);
    // What the packs did not hold (loose commits, entries whose base is found by id) is still followed;
    // the rest of each line is in the store now, which ends it.
    may_stop.store(false, std::memory_order_relaxed);
    packs_next.store(false, std::memory_order_relaxed);
    std::vector<ObjectId> unread;
    for (const ObjectId& id : after_packs) {
        const std::optional<OidHandle> known = store.find(id);
        if (!known ||
            !store.read([&](const commit_store::CommitData& data) { return data.is_loaded(*known); }))
            unread.push_back(id);
    }
    tbb::parallel_for_each(unread.begin(), unread.end(), follow);
    for (Batch& batch : batches)
        flush(store, batch);
}

} // namespace object_db

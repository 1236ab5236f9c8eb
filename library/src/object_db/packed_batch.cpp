#include "object_db/packed_batch.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <queue>
#include <utility>

#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>
#include <tbb/task_arena.h>

#include "object_db/pack.h"

namespace object_db::packed_batch {

namespace {

// Lookups and entries between two checks for a cancel.
constexpr size_t kCancelCheck = 1024;
// The sweeps through a pack go a stretch of so many bytes at a time (all the groups of a large batch
// together) and give back the pages they have left behind after each, keeping a margin for the entry at
// hand, whose data runs on past its start.
constexpr uint64_t kStretch = uint64_t(4) << 20;
constexpr uint64_t kSweepMargin = uint64_t(1) << 20;
// Files that stay resident whole: their pages are left alone, as the one-by-one reads leave them.
constexpr size_t kSmallFile = size_t(64) << 20;
// Each entry of a batch is read once: a cache of delta bases would keep what no later read takes.
constexpr size_t kNoDeltaBases = 1;
// A large batch is shared out on the pool's threads in parts of at least so many entries: the lookups in
// runs, up to a few for each thread so that uneven shares even out, the sweeps in groups, one for each
// thread, since each group holds its own buffers and resolved bases while the sweeps go.
constexpr size_t kLeastPerGroup = 32;
constexpr size_t kRunsPerThread = 4;

constexpr uint32_t kNotFound = UINT32_MAX;
constexpr uint64_t kNoBase = UINT64_MAX;
constexpr uint32_t kNotKept = UINT32_MAX;
constexpr uint32_t kUnlinked = UINT32_MAX;

struct Entry {
    uint32_t pack = kNotFound;
    uint64_t offset = 0;
    size_t slot = 0; // the position in the caller's ids
};

bool large(const MappedFile& file) {
    return file.size() > kSmallFile;
}

// The pages of the ids and offsets of the fanout range of ids beginning with bucket, in the large indexes.
void release_fanout_range(const std::vector<pack::PackFile>& packs, uint8_t bucket) {
    for (const pack::PackFile& pack : packs) {
        if (!large(pack.index))
            continue;
        const uint64_t begin = bucket == 0 ? 0 : pack.fanout[bucket - 1];
        pack::release_id_pages(pack, begin, pack.fanout[bucket]);
        pack::release_offset_pages(pack, begin, pack.fanout[bucket]);
    }
}

// Finds where each entry's id lies (entries in the order of their ids): the searches of neighbouring ids go
// through the same pages of an index, which are given back once the next id searches another fanout range.
void look_up(const std::vector<pack::PackFile>& packs, std::span<const ObjectId> ids,
             std::span<Entry> entries, const utils::CancelFlag& cancel) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i % kCancelCheck == 0 && cancel.is_canceled())
            return;
        Entry& entry = entries[i];
        const ObjectId& id = ids[entry.slot];
        if (i > 0 && ids[entries[i - 1].slot].bytes[0] != id.bytes[0])
            release_fanout_range(packs, ids[entries[i - 1].slot].bytes[0]);
        for (uint32_t p = 0; p < packs.size(); ++p) {
            const std::optional<uint64_t> position = pack::find_position(packs[p], id);
            if (!position)
                continue;
            // An offset that does not read is left to the caller's own read, which reports it.
            if (const Result<uint64_t> offset = pack::entry_offset(packs[p], *position)) {
                entry.pack = p;
                entry.offset = *offset;
            }
            break;
        }
    }
    if (!entries.empty())
        release_fanout_range(packs, ids[entries.back().slot].bytes[0]);
}

// Looks up the entries (in the order of their ids): a large batch in runs on the pool's threads, each run
// ending where the first byte of the ids changes, so that no two of them search one fanout range.
void look_up_all(const std::vector<pack::PackFile>& packs, std::span<const ObjectId> ids,
                 std::vector<Entry>& entries, const utils::CancelFlag& cancel) {
    const size_t runs = std::clamp<size_t>(entries.size() / kLeastPerGroup, 1,
                                           kRunsPerThread * size_t(tbb::this_task_arena::max_concurrency()));
    std::vector<size_t> starts{0};
    for (size_t run = 1; run < runs; ++run) {
        size_t start = std::max(starts.back(), entries.size() * run / runs);
        while (start > starts.back() && start < entries.size() &&
               ids[entries[start].slot].bytes[0] == ids[entries[start - 1].slot].bytes[0])
            ++start;
        if (start > starts.back() && start < entries.size())
            starts.push_back(start);
    }
    starts.push_back(entries.size());
    const auto run = [&](size_t i) {
        look_up(packs, ids, std::span(entries).subspan(starts[i], starts[i + 1] - starts[i]), cancel);
    };
    if (starts.size() == 2)
        run(0);
    else
        tbb::parallel_for(size_t(0), starts.size() - 1, run, tbb::simple_partitioner());
}

// One entry of the delta chains of the wanted entries of a pack.
struct Member {
    uint64_t offset = 0;
    uint32_t base = kUnlinked; // a delta's base: its position among the members, once read
    uint32_t deltas_on = 0;    // the deltas among the members built on it
    uint32_t kept = kNotKept;  // where it is kept, resolved, while deltas_on is not 0
    uint16_t depth = 0;        // deltas below it
    bool delta = false;
    bool failed = false; // not resolved here: the chains through it are read one by one
};
static_assert(pack::kMaxDeltaDepth <= UINT16_MAX);
// Members are many (every entry of every chain) and appended one by one: in blocks, never moved.
using Members = std::deque<Member>;

// Gives back the pages of [from, to) of a large pack's data, once a sweep has left them behind.
void release_stretch(const pack::PackFile& pack, uint64_t from, uint64_t to) {
    if (const pack::PackData* data = pack.mapped_data(); data && large(data->mapping) && from < to)
        data->mapping.release_pages(from, to - from);
}

// A share of the wanted entries of a pack, whose chains it finds (the sweep down) or reads (the sweep up, a
// group of whole chains: see regroup) on its own: different groups run on different threads, through the
// same stretch of the pack at a time (see sweep_pack).
struct Group {
    std::vector<Entry> entries; // in the order of their offsets
    // The entries of their delta chains, highest offset first, found by the sweep down (find_chains_down_to).
    Members members;
    // Offsets still to read on the way down, each with the member whose base it is, if any.
    std::priority_queue<std::pair<uint64_t, uint32_t>> pending;
    // On the way up: the next member to resolve (counting down from the end of members) and the next wanted
    // entry to hand its object.
    size_t position = 0;
    size_t next_wanted = 0;
    Inflater inflater{kNoDeltaBases};
    // The resolved entries that deltas still build on, in slots used again once their last delta is made.
    std::vector<RawObject> kept;
    std::vector<uint32_t> free_slots;
    std::string delta;
    size_t read_one_by_one = 0;
};

// The sweep down through the pack, reading only entry headers, as far as low: an offset delta's base always
// lies before it, and so does a reference delta's in a pack git wrote (a pack that was completed after it
// arrived thin has its missing bases appended after their deltas: those chains are left to the read one by
// one, as is a base that is not in the pack).
void find_chains_down_to(const pack::PackFile& pack, Group& group, uint64_t low,
                         const utils::CancelFlag& cancel) {
    Members& members = group.members;
    while (!group.pending.empty() && group.pending.top().first >= low) {
        const auto [offset, delta] = group.pending.top();
        group.pending.pop();
        if (members.empty() || members.back().offset != offset) {
            if (members.size() % kCancelCheck == 0 && cancel.is_canceled())
                return;
            Member& member = members.emplace_back();
            member.offset = offset;
            if (const Result<pack::EntryStart> start = pack::read_entry_start(pack, offset);
                !start || (start->by_id && !(start->base_offset && *start->base_offset < offset))) {
                member.failed = true;
            } else if (start->base_offset) {
                member.delta = true;
                group.pending.emplace(*start->base_offset, static_cast<uint32_t>(members.size() - 1));
            }
        }
        if (delta != kUnlinked) {
            members[delta].base = static_cast<uint32_t>(members.size() - 1);
            ++members.back().deltas_on;
        }
    }
}

std::optional<RawObject> resolve(const pack::PackFile& pack, Group& group, Member& member) {
    if (member.failed)
        return std::nullopt;
    const Result<pack::EntryStart> start = pack::read_entry_start(pack, member.offset);
    if (!start)
        return std::nullopt;
    if (!member.delta) {
        Result<std::string> data = pack::inflate_entry_data(pack, *start, group.inflater);
        if (!data || !start->kind)
            return std::nullopt;
        return RawObject{*start->kind, std::move(*data)};
    }
    // A delta is needed only until it is applied: inflated into the group's one buffer.
    if (!pack::inflate_entry_data_into(pack, *start, group.inflater, group.delta))
        return std::nullopt;
    if (member.base == kUnlinked)
        return std::nullopt;
    const Member& base = group.members[member.base];
    if (base.kept == kNotKept)
        return std::nullopt;
    // A chain deeper than a read one by one takes fails there.
    if (base.depth >= pack::kMaxDeltaDepth)
        return std::nullopt;
    member.depth = static_cast<uint16_t>(base.depth + 1);
    Result<std::string> result = pack::resolve_delta(group.kept[base.kept].data, group.delta);
    if (!result)
        return std::nullopt;
    return RawObject{group.kept[base.kept].kind, std::move(*result)};
}

// The sweep up through the pack, as far as below high: inflates each member in turn and applies each delta
// to its base, which lies before it and is resolved by then; a base is kept only until the last delta built
// on it.
void resolve_up_to(const pack::PackFile& pack, Group& group, uint64_t high, BatchRead& read,
                   const utils::CancelFlag& cancel) {
    Members& members = group.members;
    const std::vector<Entry>& entries = group.entries;
    for (; group.position > 0 && members[group.position - 1].offset < high; --group.position) {
        Member& member = members[group.position - 1];
        if (group.position % kCancelCheck == 0 && cancel.is_canceled())
            return;
        std::optional<RawObject> object = resolve(pack, group, member);
        if (member.base != kUnlinked)
            if (Member& base = members[member.base]; --base.deltas_on == 0 && base.kept != kNotKept) {
                group.kept[base.kept] = RawObject{};
                group.free_slots.push_back(std::exchange(base.kept, kNotKept));
            }
        for (; group.next_wanted < entries.size() && entries[group.next_wanted].offset <= member.offset;
             ++group.next_wanted) {
            if (!object || entries[group.next_wanted].offset != member.offset)
                continue;
            const bool last =
                member.deltas_on == 0 && (group.next_wanted + 1 == entries.size() ||
                                          entries[group.next_wanted + 1].offset != member.offset);
            read.objects[entries[group.next_wanted].slot] = last ? std::move(*object) : *object;
        }
        if (object && member.deltas_on > 0) {
            if (group.free_slots.empty()) {
                member.kept = static_cast<uint32_t>(group.kept.size());
                group.kept.push_back(std::move(*object));
            } else {
                member.kept = group.free_slots.back();
                group.free_slots.pop_back();
                group.kept[member.kept] = std::move(*object);
            }
        }
    }
}

// Splits the wanted entries (in the order of their offsets) into groups of at least kLeastPerGroup, one for
// each thread of the pool, for the sweep down; the entries of one offset stay together. Chains that two
// groups share are found by each, and gathered once for the sweep up (see regroup).
std::vector<Group> make_groups(std::span<const Entry> entries) {
    const size_t count = std::clamp<size_t>(entries.size() / kLeastPerGroup, 1,
                                            size_t(tbb::this_task_arena::max_concurrency()));
    std::vector<Group> groups(count);
    for (Group& group : groups)
        group.entries.reserve(entries.size() / count + 1);
    size_t next = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i].offset != entries[i - 1].offset)
            next = (next + 1) % count;
        groups[next].entries.push_back(entries[i]);
    }
    return groups;
}

// The groups of the sweep up, made from those of the sweep down, each of which found the chains of its share
// of the entries: a chain that several of them share is gathered once, and each group of the sweep up holds
// whole chains (all the members that build on one undeltified base) with the wanted entries among them, so
// that no member is inflated, nor a base kept, by two groups at once.
std::vector<Group> regroup(std::vector<Group>& down, std::span<const Entry> entries) {
    // Every member once, highest offset first, as the sweeps up expect.
    std::vector<uint64_t> offsets;
    for (const Group& group : down)
        for (const Member& member : group.members)
            offsets.push_back(member.offset);
    std::sort(offsets.begin(), offsets.end(), std::greater<>());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    const auto position_of = [&](uint64_t offset) {
        return static_cast<size_t>(
            std::lower_bound(offsets.begin(), offsets.end(), offset, std::greater<>()) - offsets.begin());
    };
    std::vector<Member> all(offsets.size());
    for (Group& group : down) {
        std::vector<uint32_t> positions(group.members.size());
        for (size_t i = 0; i < group.members.size(); ++i)
            positions[i] = static_cast<uint32_t>(position_of(group.members[i].offset));
        for (size_t i = 0; i < group.members.size(); ++i) {
            const Member& member = group.members[i];
            Member& gathered = all[positions[i]];
            gathered.offset = member.offset;
            gathered.delta = member.delta;
            gathered.failed = member.failed;
            if (member.base != kUnlinked)
                gathered.base = positions[member.base];
        }
        group.members = Members();
    }
    // A base lies below its deltas, so after them in all: each member's chain is known once its base's is.
    const size_t count = down.size();
    std::vector<uint32_t> chain_group(all.size());
    size_t next = 0;
    for (size_t i = all.size(); i-- > 0;) {
        if (all[i].base == kUnlinked) {
            chain_group[i] = static_cast<uint32_t>(next);
            next = (next + 1) % count;
        } else {
            chain_group[i] = chain_group[all[i].base];
            ++all[all[i].base].deltas_on;
        }
    }
    std::vector<Group> up(count);
    std::vector<uint32_t> local(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        Members& members = up[chain_group[i]].members;
        local[i] = static_cast<uint32_t>(members.size());
        members.push_back(all[i]);
    }
    for (Group& group : up)
        for (Member& member : group.members)
            if (member.base != kUnlinked)
                member.base = local[member.base];
    // An entry the sweep down did not reach (it was canceled) is left to the read one by one.
    for (const Entry& entry : entries) {
        const size_t at = position_of(entry.offset);
        const bool found = at < offsets.size() && offsets[at] == entry.offset;
        up[found ? chain_group[at] : 0].entries.push_back(entry);
    }
    return up;
}

// Runs step on every group, on the pool's threads when there are several.
template <typename Step> void each_group(std::vector<Group>& groups, const Step& step) {
    if (groups.size() == 1)
        step(groups.front());
    else
        tbb::parallel_for(
            size_t(0), groups.size(), [&](size_t i) { step(groups[i]); }, tbb::simple_partitioner());
}

// Reads the wanted entries of one pack (entries, in the order of their offsets) and every entry of their
// delta chains, each once: a sweep down through the pack finds the chains, then a sweep up inflates each
// entry in turn and applies each delta to its base. Read one by one in the caller's order instead, every
// read would walk its own chain back through the pack (the bases of a large tree's folders lie tens of
// megabytes apart): each step a page fault, and the pages mapped either pile up or are given back and
// mapped again. A large batch is shared out among groups that run on the pool's threads (for the sweep up,
// groups of whole chains, so that no base is read twice), all of them through one stretch of the pack at a
// time, so that the pages behind the stretch are given back as the sweeps leave it, as they are with one
// group. What the sweeps leave (a chain through a reference delta
// whose base does not lie before it, or an entry that does not read) is read one by one.
void sweep_pack(const pack::PackFile& pack, std::span<const Entry> entries, BatchRead& read,
                const utils::CancelFlag& cancel) {
    std::vector<Group> groups = make_groups(entries);
    for (Group& group : groups)
        for (const Entry& entry : group.entries)
            group.pending.emplace(entry.offset, kUnlinked);

    // Down, a stretch at a time from the highest offset still to read; the pages above the stretch are
    // given back, keeping a margin for the headers read at its top.
    uint64_t released_above = kNoBase;
    while (!cancel.is_canceled()) {
        uint64_t top = 0;
        bool any = false;
        for (const Group& group : groups)
            if (!group.pending.empty()) {
                top = std::max(top, group.pending.top().first);
                any = true;
            }
        if (!any)
            break;
        const uint64_t low = top > kStretch ? top - kStretch : 0;
        each_group(groups, [&](Group& group) { find_chains_down_to(pack, group, low, cancel); });
        if (low + kSweepMargin < released_above) {
            release_stretch(pack, low + kSweepMargin, released_above);
            released_above = low + kSweepMargin;
        }
    }
    release_stretch(pack, 0, released_above);

    if (groups.size() > 1)
        groups = regroup(groups, entries);

    // Up, a stretch at a time from the lowest member still to resolve; the pages below the stretch are given
    // back, keeping a margin for the data of the entry at its start.
    for (Group& group : groups)
        group.position = group.members.size();
    uint64_t released_below = 0;
    while (!cancel.is_canceled()) {
        uint64_t bottom = kNoBase;
        for (const Group& group : groups)
            if (group.position > 0)
                bottom = std::min(bottom, group.members[group.position - 1].offset);
        if (bottom == kNoBase)
            break;
        const uint64_t high = bottom + kStretch;
        each_group(groups, [&](Group& group) { resolve_up_to(pack, group, high, read, cancel); });
        if (bottom > released_below + kSweepMargin) {
            release_stretch(pack, released_below, bottom - kSweepMargin);
            released_below = bottom - kSweepMargin;
        }
    }
    release_stretch(pack, released_below, kNoBase);

    each_group(groups, [&](Group& group) {
        group.members = Members();
        group.kept = std::vector<RawObject>();
        for (const Entry& entry : group.entries)
            if (!read.objects[entry.slot] && !cancel.is_canceled()) {
                ++group.read_one_by_one;
                if (Result<RawObject> object = pack::read_pack_entry(pack, entry.offset, group.inflater))
                    read.objects[entry.slot] = std::move(*object);
            }
    });
    for (const Group& group : groups)
        read.read_one_by_one += group.read_one_by_one;
}

} // namespace

BatchRead read_packed_objects(const ObjectDb& db, std::span<const ObjectId> ids,
                              const utils::CancelFlag& cancel) {
    BatchRead read;
    read.objects.resize(ids.size());
    const Result<const pack::PackList*> listed = packs_of(db);
    if (!listed || ids.empty())
        return read;
    const std::vector<pack::PackFile>& packs = (*listed)->packs;
    std::vector<Entry> entries(ids.size());
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].slot = i;
    tbb::parallel_sort(entries.begin(), entries.end(),
                       [&](const Entry& a, const Entry& b) { return ids[a.slot] < ids[b.slot]; });
    look_up_all(packs, ids, entries, cancel);
    std::erase_if(entries, [](const Entry& entry) { return entry.pack == kNotFound; });
    tbb::parallel_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.pack != b.pack ? a.pack < b.pack : a.offset < b.offset;
    });
    for (size_t first = 0; first < entries.size();) {
        size_t last = first;
        while (last < entries.size() && entries[last].pack == entries[first].pack)
            ++last;
        sweep_pack(packs[entries[first].pack], std::span(entries).subspan(first, last - first), read, cancel);
        first = last;
    }
    return read;
}

} // namespace object_db::packed_batch

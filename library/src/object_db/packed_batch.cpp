#include "object_db/packed_batch.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <queue>
#include <utility>

#include "object_db/pack.h"

namespace object_db::packed_batch {

namespace {

// Lookups and entries between two checks for a cancel.
constexpr size_t kCancelCheck = 1024;
// The sweeps through a pack give back the pages they have left behind every so many bytes, keeping a margin
// for the entry at hand, whose data runs on past its start.
constexpr uint64_t kSweepRelease = uint64_t(4) << 20;
constexpr uint64_t kSweepMargin = uint64_t(1) << 20;
// Files that stay resident whole: their pages are left alone, as the one-by-one reads leave them.
constexpr size_t kSmallFile = size_t(64) << 20;
// Each entry of a batch is read once: a cache of delta bases would keep what no later read takes.
constexpr size_t kNoDeltaBases = 1;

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
             std::vector<Entry>& entries, const utils::CancelFlag& cancel) {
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

// The entries of the delta chains of the wanted entries (in the order of their offsets), highest offset
// first, found by a sweep down through the pack that reads only entry headers: an offset delta's base always
// lies before it, and so does a reference delta's in a pack git wrote (a pack that was completed after it
// arrived thin has its missing bases appended after their deltas: those chains are left to the read one by
// one, as is a base that is not in the pack). The pages the sweep has passed are given back as it goes.
Members find_chains(const pack::PackFile& pack, std::span<const Entry> entries,
                    const utils::CancelFlag& cancel) {
    Members members;
    // Offsets still to read, each with the member whose base it is, if any.
    std::priority_queue<std::pair<uint64_t, uint32_t>> pending;
    for (const Entry& entry : entries)
        pending.emplace(entry.offset, kUnlinked);
    uint64_t released_above = kNoBase;
    while (!pending.empty()) {
        const auto [offset, delta] = pending.top();
        pending.pop();
        if (members.empty() || members.back().offset != offset) {
            if (members.size() % kCancelCheck == 0 && cancel.is_canceled())
                break;
            Member& member = members.emplace_back();
            member.offset = offset;
            if (const Result<pack::EntryStart> start = pack::read_entry_start(pack, offset);
                !start || (start->by_id && !(start->base_offset && *start->base_offset < offset))) {
                member.failed = true;
            } else if (start->base_offset) {
                member.delta = true;
                pending.emplace(*start->base_offset, static_cast<uint32_t>(members.size() - 1));
            }
            if (released_above == kNoBase || released_above - offset > kSweepRelease + kSweepMargin) {
                release_stretch(pack, offset + kSweepMargin, released_above);
                released_above = offset + kSweepMargin;
            }
        }
        if (delta != kUnlinked) {
            members[delta].base = static_cast<uint32_t>(members.size() - 1);
            ++members.back().deltas_on;
        }
    }
    release_stretch(pack, 0, released_above);
    return members;
}

// Reads the wanted entries of one pack (entries, in the order of their offsets) and every entry of their
// delta chains, each once: the chains are found (find_chains), then a sweep up through the pack inflates
// each entry in turn and applies each delta to its base, which lies before it and is resolved by then; a
// base is kept only until the last delta built on it. Read one by one in the caller's order instead, every
// read would walk its own chain back through the pack (the bases of a large tree's folders lie tens of
// megabytes apart): each step a page fault, and the pages mapped either pile up or are given back and
// mapped again. What the sweeps leave (a chain through a reference delta whose base does not lie before it,
// or an entry that does not read) is read one by one.
void sweep_pack(const pack::PackFile& pack, std::span<const Entry> entries, BatchRead& read,
                const utils::CancelFlag& cancel) {
    std::vector<std::optional<RawObject>>& objects = read.objects;
    Members members = find_chains(pack, entries, cancel);
    Inflater inflater(kNoDeltaBases);
    // The resolved entries that deltas still build on, in slots used again once their last delta is made.
    std::vector<RawObject> kept;
    std::vector<uint32_t> free_slots;
    const auto resolve = [&](Member& member) -> std::optional<RawObject> {
        if (member.failed)
            return std::nullopt;
        const Result<pack::EntryStart> start = pack::read_entry_start(pack, member.offset);
        if (!start)
            return std::nullopt;
        Result<std::string> data = pack::inflate_entry_data(pack, *start, inflater);
        if (!data)
            return std::nullopt;
        if (!member.delta) {
            if (!start->kind)
                return std::nullopt;
            return RawObject{*start->kind, std::move(*data)};
        }
        if (member.base == kUnlinked)
            return std::nullopt;
        const Member& base = members[member.base];
        if (base.kept == kNotKept)
            return std::nullopt;
        // A chain deeper than a read one by one takes fails there.
        if (base.depth >= pack::kMaxDeltaDepth)
            return std::nullopt;
        member.depth = static_cast<uint16_t>(base.depth + 1);
        Result<std::string> result = pack::resolve_delta(kept[base.kept].data, *data);
        if (!result)
            return std::nullopt;
        return RawObject{kept[base.kept].kind, std::move(*result)};
    };
    size_t next_wanted = 0;
    uint64_t released_below = 0;
    for (size_t position = members.size(); position-- > 0;) {
        Member& member = members[position];
        if (position % kCancelCheck == 0 && cancel.is_canceled())
            break;
        std::optional<RawObject> object = resolve(member);
        if (member.base != kUnlinked)
            if (Member& base = members[member.base]; --base.deltas_on == 0 && base.kept != kNotKept) {
                kept[base.kept] = RawObject{};
                free_slots.push_back(std::exchange(base.kept, kNotKept));
            }
        for (; next_wanted < entries.size() && entries[next_wanted].offset <= member.offset; ++next_wanted) {
            if (!object || entries[next_wanted].offset != member.offset)
                continue;
            const bool last = member.deltas_on == 0 && (next_wanted + 1 == entries.size() ||
                                                        entries[next_wanted + 1].offset != member.offset);
            objects[entries[next_wanted].slot] = last ? std::move(*object) : *object;
        }
        if (object && member.deltas_on > 0) {
            if (free_slots.empty()) {
                member.kept = static_cast<uint32_t>(kept.size());
                kept.push_back(std::move(*object));
            } else {
                member.kept = free_slots.back();
                free_slots.pop_back();
                kept[member.kept] = std::move(*object);
            }
        }
        if (member.offset - released_below > kSweepRelease + kSweepMargin) {
            release_stretch(pack, released_below, member.offset - kSweepMargin);
            released_below = member.offset - kSweepMargin;
        }
    }
    release_stretch(pack, released_below, kNoBase);

    for (const Entry& entry : entries)
        if (!objects[entry.slot] && !cancel.is_canceled()) {
            ++read.read_one_by_one;
            if (Result<RawObject> object = pack::read_pack_entry(pack, entry.offset, inflater))
                objects[entry.slot] = std::move(*object);
        }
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
    std::sort(entries.begin(), entries.end(),
              [&](const Entry& a, const Entry& b) { return ids[a.slot] < ids[b.slot]; });
    look_up(packs, ids, entries, cancel);
    std::erase_if(entries, [](const Entry& entry) { return entry.pack == kNotFound; });
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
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

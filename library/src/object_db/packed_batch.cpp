#include "object_db/packed_batch.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "object_db/pack.h"

namespace object_db::packed_batch {

namespace {

// Ids a task looks up, and entries it reads, in one go: enough that neighbours share mapped stretches, few
// enough that the threads share the work out.
constexpr size_t kLookupPart = 512;
constexpr size_t kReadPart = 256;
// Read parts between two releases of the pages of the large packs' data. The bases of a delta chain lie
// anywhere before it (tens of megabytes back in a long history), outside the stretch of the chain's own
// part, so the data is released whole.
constexpr size_t kReadPartsBetweenReleases = 4;
// The threads of a batch. The pages mapped at a time grow with them, the time hardly past four: the status
// of a 135,000-file tree without a checkout (44,000 trees in a pack of 6.5 million objects) took about
// 340 ms with one thread, 270 with two, 230 with four and 190 with fifteen.
constexpr int kThreads = 4;
// Files that stay resident whole: their pages are left alone, as the one-by-one reads leave them.
constexpr size_t kSmallFile = size_t(64) << 20;
// Each entry of a batch is read once, and different entries seldom stand on the same delta base: a cache of
// bases would keep what no later read takes, and cost more to fill and empty than it saves.
constexpr size_t kNoDeltaBases = 1;

constexpr uint32_t kNotFound = UINT32_MAX;

struct Entry {
    uint32_t pack = kNotFound;
    uint64_t offset = 0;
    size_t slot = 0; // the position in the caller's ids
};

bool large(const MappedFile& file) {
    return file.size() > kSmallFile;
}

void release_large_data(const std::vector<pack::PackFile>& packs) {
    for (const pack::PackFile& pack : packs)
        if (const pack::PackData* data = pack.mapped_data(); data && large(data->mapping))
            data->mapping.release_pages();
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

// Finds where each entry's id lies, in the order of the ids: the searches of neighbouring ids go through the
// same pages of an index, which are given back once the next id searches another fanout range.
void look_up(const std::vector<pack::PackFile>& packs, std::span<const ObjectId> ids,
             std::vector<Entry>& entries, const utils::CancelFlag& cancel) {
    const size_t parts = (entries.size() + kLookupPart - 1) / kLookupPart;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, parts, 1), [&](const auto& range) {
        for (size_t part = range.begin(); part != range.end(); ++part) {
            if (cancel.is_canceled())
                return;
            const size_t first = part * kLookupPart;
            const size_t last = std::min(first + kLookupPart, entries.size());
            for (size_t i = first; i < last; ++i) {
                Entry& entry = entries[i];
                const ObjectId& id = ids[entry.slot];
                if (i > first && ids[entries[i - 1].slot].bytes[0] != id.bytes[0])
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
            release_fanout_range(packs, ids[entries[last - 1].slot].bytes[0]);
        }
    });
}

// Reads the entries found, in the order of their places in the packs, each thread with a zlib stream of its
// own.
void read_entries(const std::vector<pack::PackFile>& packs, const std::vector<Entry>& entries,
                  std::vector<std::optional<RawObject>>& objects, const utils::CancelFlag& cancel) {
    tbb::enumerable_thread_specific<Inflater> inflaters([] { return Inflater(kNoDeltaBases); });
    std::atomic<size_t> parts_read{0};
    const size_t parts = (entries.size() + kReadPart - 1) / kReadPart;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, parts, 1), [&](const auto& range) {
        Inflater& inflater = inflaters.local();
        for (size_t part = range.begin(); part != range.end(); ++part) {
            if (cancel.is_canceled())
                return;
            const size_t last = std::min((part + 1) * kReadPart, entries.size());
            for (size_t i = part * kReadPart; i < last; ++i) {
                const Entry& entry = entries[i];
                if (Result<RawObject> object =
                        pack::read_pack_entry(packs[entry.pack], entry.offset, inflater))
                    objects[entry.slot] = std::move(*object);
            }
            if (parts_read.fetch_add(1, std::memory_order_relaxed) % kReadPartsBetweenReleases ==
                kReadPartsBetweenReleases - 1)
                release_large_data(packs);
        }
    });
}

} // namespace

std::vector<std::optional<RawObject>> read_packed_objects(const ObjectDb& db, std::span<const ObjectId> ids,
                                                          const utils::CancelFlag& cancel) {
    std::vector<std::optional<RawObject>> objects(ids.size());
    const Result<const pack::PackList*> listed = packs_of(db);
    if (!listed || ids.empty())
        return objects;
    const std::vector<pack::PackFile>& packs = (*listed)->packs;
    std::vector<Entry> entries(ids.size());
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].slot = i;
    std::sort(entries.begin(), entries.end(),
              [&](const Entry& a, const Entry& b) { return ids[a.slot] < ids[b.slot]; });
    tbb::task_arena threads(kThreads);
    threads.execute([&] { look_up(packs, ids, entries, cancel); });
    std::erase_if(entries, [](const Entry& entry) { return entry.pack == kNotFound; });
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.pack != b.pack ? a.pack < b.pack : a.offset < b.offset;
    });
    threads.execute([&] { read_entries(packs, entries, objects, cancel); });
    release_large_data(packs);
    for (const pack::PackFile& pack : packs)
        if (large(pack.index))
            pack.index.release_pages();
    return objects;
}

} // namespace object_db::packed_batch

#include "object_db/packed_batch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_sort.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "late_release.h"
#include "object_db/pack.h"
#include "unique_fd.h"

namespace object_db::packed_batch {

namespace {

// Batches of fewer ids are looked up on one thread, whose lookups give back the index pages they mapped
// every so many ids.
constexpr size_t kLeastIdsToShare = 4096;
constexpr size_t kIdsBetweenReleases = 32;
// The threads that look up the ids of a large batch: each holds the index pages of the range it searches
// (some 700 KiB in an index of millions), so not the whole pool.
constexpr int kLookupThreads = 8;
// The entries of a pack in a batch of fewer are read on one thread, through the pack's mapping: sharing them
// out would cost more than it saves.
constexpr size_t kLeastEntriesToShare = 1024;
// The groups of roots of chains a shared sweep gives out, for each thread of the pool: more than one each, so
// that a thread done early takes another.
constexpr size_t kGroupsPerThread = 2;
// A stretch of a pack with fewer entries to read is read through the mapping, not copied: a copy reads all
// of its bytes, the mapping only the pages around the entries.
constexpr size_t kLeastEntriesToCopy = 64;
// The stretches that are copied, smaller than those swept through the mapping: their two copies hold no
// more memory than the mapping's pages a sweep leaves behind before it gives them back.
constexpr uint64_t kCopiedStretch = uint64_t(2) << 20;
// How far past its last entry's start a stretch's copy reaches, for that entry's data (a tree's or a
// delta's: seldom more than a few kilobytes); an entry whose data runs on further is read from the mapping.
constexpr uint64_t kStretchOverhang = uint64_t(64) << 10;
// The pieces a stretch's copy is read in, side by side.
constexpr uint64_t kCopyPiece = uint64_t(256) << 10;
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
    uint64_t offset = 0;
    uint32_t pack = kNotFound;
    uint32_t slot = 0; // the position in the caller's ids
};

bool large(const MappedFile& file) {
    return file.size() > kSmallFile;
}

// The pages of the ids and offsets of the fanout ranges of ids beginning with first to last, in the large
// indexes.
void release_fanout_ranges(const std::vector<pack::PackFile>& packs, size_t first, size_t last) {
    for (const pack::PackFile& pack : packs) {
        if (!large(pack.index))
            continue;
        const uint64_t begin = pack::fanout_range(pack, static_cast<uint8_t>(first)).first;
        const uint64_t end = pack::fanout_range(pack, static_cast<uint8_t>(last)).second;
        pack::release_id_pages(pack, begin, end);
        pack::release_offset_pages(pack, begin, end);
    }
}

// Whether the wanted ids of the fanout range of ids beginning with bucket in a large index would fault in
// most of the pages of its ids and offsets anyway, each of their searches touching a few.
bool dense_in(const pack::PackFile& pack, uint8_t bucket, size_t wanted) {
    // A search touches a few pages; the usual page size is estimate enough.
    constexpr size_t kPagesSearched = 4;
    constexpr size_t kPageBytes = 4096;
    constexpr size_t kBytesOfPosition = ObjectId::kSize + 4;
    const auto [begin, end] = pack::fanout_range(pack, bucket);
    return large(pack.index) && wanted * kPagesSearched * kPageBytes >= (end - begin) * kBytesOfPosition;
}

// Where a dense fanout range of a large index is searched: a copy of it read from the index file when the
// file is open (index_file), else the mapping, its pages mapped at once.
std::optional<pack::LookupRange> prepare_fanout_range(const pack::PackFile& pack, const UniqueFd& index_file,
                                                      uint8_t bucket, size_t wanted) {
    if (!dense_in(pack, bucket, wanted))
        return std::nullopt;
    const auto [begin, end] = pack::fanout_range(pack, bucket);
    if (index_file)
        if (std::optional<pack::LookupRange> copy =
                pack::copy_lookup_range(pack, index_file.get(), begin, end))
            return copy;
    pack::populate_lookup_pages(pack, begin, end);
    return std::nullopt;
}

// Finds where each entry's id lies (entries in the order of their ids), a fanout range at a time, on the
// pool's threads for many ids: the searches of neighbouring ids go through the same pages of an index. A
// range of a large index where many ids are searched is copied from the file for a batch that many, else
// its pages are mapped at once; the pages mapped are given back once the range is done.
void look_up(const std::vector<pack::PackFile>& packs, std::span<const ObjectId> ids,
             std::vector<Entry>& entries, const utils::CancelFlag& cancel) {
    // Where the entries of each first byte begin, and end.
    std::array<size_t, 257> bounds{};
    for (const Entry& entry : entries)
        ++bounds[size_t(ids[entry.slot].bytes[0]) + 1];
    for (size_t bucket = 0; bucket < 256; ++bucket)
        bounds[bucket + 1] += bounds[bucket];
    const bool shared = entries.size() >= kLeastIdsToShare;
    std::vector<UniqueFd> index_files(packs.size());
    if (shared)
        for (size_t p = 0; p < packs.size(); ++p)
            if (large(packs[p].index))
                index_files[p] = pack::open_index_file(packs[p]);
    const auto look_up_range = [&](size_t bucket) {
        const size_t first = bounds[bucket];
        const size_t last = bounds[bucket + 1];
        if (first == last || cancel.is_canceled())
            return;
        std::vector<std::optional<pack::LookupRange>> copies(packs.size());
        for (size_t p = 0; p < packs.size(); ++p)
            copies[p] =
                prepare_fanout_range(packs[p], index_files[p], static_cast<uint8_t>(bucket), last - first);
        for (size_t i = first; i < last; ++i) {
            Entry& entry = entries[i];
            for (uint32_t p = 0; p < packs.size(); ++p) {
                const std::optional<uint64_t> position =
                    copies[p] ? pack::find_position(packs[p], *copies[p], ids[entry.slot])
                              : pack::find_position(packs[p], ids[entry.slot]);
                if (!position)
                    continue;
                // An offset that does not read is left to the caller's own read, which reports it.
                if (const Result<uint64_t> offset = copies[p]
                                                        ? pack::entry_offset(packs[p], *copies[p], *position)
                                                        : pack::entry_offset(packs[p], *position)) {
                    entry.pack = p;
                    entry.offset = *offset;
                }
                break;
            }
        }
    };
    if (shared) {
        // Each range searched at once holds its pages until it is done: a few at a time.
        tbb::task_arena(kLookupThreads).execute([&] {
            tbb::parallel_for(size_t(0), size_t(256), [&](size_t bucket) {
                look_up_range(bucket);
                release_fanout_ranges(packs, bucket, bucket);
            });
        });
        return;
    }
    // A few ids leave a few pages each: given back together every so many ids, each release a flush of
    // every thread's page tables.
    size_t unreleased = 0;
    for (size_t bucket = 0, first = 0; bucket < 256; ++bucket) {
        look_up_range(bucket);
        unreleased += bounds[bucket + 1] - bounds[bucket];
        if (unreleased > 0 && (unreleased >= kIdsBetweenReleases || bucket == 255)) {
            release_fanout_ranges(packs, first, bucket);
            first = bucket + 1;
            unreleased = 0;
        } else if (unreleased == 0) {
            first = bucket + 1;
        }
    }
}

// The bits of a member's offset: the entries of a larger pack (no pack is) are read one by one.
constexpr unsigned kOffsetBits = 48;
constexpr unsigned kDepthBits = 14;
static_assert(pack::kMaxDeltaDepth < (size_t(1) << kDepthBits));

// One entry of the delta chains of the wanted entries of a pack, in 16 bytes: the members of a batch are
// every entry of every chain, a third of a million for the deepest level of a large tree.
struct Member {
    uint64_t offset : kOffsetBits = 0;
    uint64_t depth : kDepthBits = 0; // deltas below it
    uint64_t delta : 1 = 0;
    uint64_t failed : 1 = 0;   // not resolved here: the chains through it are read one by one
    uint32_t base = kUnlinked; // a delta's base: its position among the members, once read
    // Until it is resolved, the deltas among the members built on it; then the slot it is kept in while any
    // of them is left, else kNotKept.
    uint32_t waiting = 0;
};
static_assert(sizeof(Member) == 16);
// Members are many and appended one by one: in blocks, never moved.
using Members = std::deque<Member>;

// Gives back the pages of [from, to) of a large pack's data, once a sweep has left them behind.
void release_stretch(const pack::PackFile& pack, uint64_t from, uint64_t to) {
    if (const pack::PackData* data = pack.mapped_data(); data && large(data->mapping) && from < to)
        data->mapping.release_pages(from, to - from);
}

// Copies of stretches of a large pack's data, read from its file, for a batch that reads most entries of
// them: its threads read a copy in place of the mapping, whose pages each of them would fault in (waiting on
// each other for the stretch's page tables) and the sweep would then give back (each time stopping every
// thread of the process for the flush). A stretch of fewer entries is read through the mapping as before.
class StretchCopies {
public:
    // Copies of pack's stretches if wanted and the pack is large: a small one stays mapped whole.
    StretchCopies(const pack::PackFile& pack, bool wanted) {
        if (!wanted)
            return;
        const Result<const pack::PackData*> data = pack.data();
        if (!data || !large((*data)->mapping))
            return;
        // Mapped apart from the heaps, so that their pages go back the moment the sweeps are done.
        void* buffers =
            ::mmap(nullptr, 2 * kCopyBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (buffers == MAP_FAILED)
            return;
        buffers_ = static_cast<uint8_t*>(buffers);
        size_ = (*data)->mapping.size();
        file_ = UniqueFd(::open(pack.pack_path.c_str(), O_RDONLY | O_CLOEXEC));
    }
    ~StretchCopies() {
        settle();
        if (buffers_)
            ::munmap(buffers_, 2 * kCopyBytes);
    }
    StretchCopies(const StretchCopies&) = delete;
    StretchCopies& operator=(const StretchCopies&) = delete;
    explicit operator bool() const { return bool(file_); }

    // Copies [from, to) into the copy which (cut at the file's end), in pieces read side by side; a copy
    // that fails, or would not fit, holds nothing.
    void read(size_t which, uint64_t from, uint64_t to) {
        Copy& copy = copies_[which];
        to = std::min(to, size_);
        copy.first = from;
        copy.length = 0;
        if (from >= to || to - from > kCopyBytes)
            return;
        uint8_t* bytes = buffers_ + which * kCopyBytes;
        const uint64_t pieces = (to - from + kCopyPiece - 1) / kCopyPiece;
        std::atomic<bool> failed{false};
        tbb::parallel_for(uint64_t(0), pieces, [&](uint64_t piece) {
            const uint64_t begin = from + piece * kCopyPiece;
            const uint64_t end = std::min(to, begin + kCopyPiece);
            for (uint64_t at = begin; at < end && !failed.load(std::memory_order_relaxed);) {
                const ssize_t got =
                    ::pread(file_.get(), bytes + (at - from), end - at, static_cast<off_t>(at));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    failed = true;
                else
                    at += static_cast<uint64_t>(got);
            }
        });
        if (failed)
            return;
        copy.length = to - from;
        copy.stretch = pack::PackStretch{copy.first, std::span<const uint8_t>(bytes, copy.length)};
    }
    // The copy which, or nothing if it holds no byte.
    const pack::PackStretch* copy(size_t which) const {
        return copies_[which].length > 0 ? &copies_[which].stretch : nullptr;
    }
    // For a sweep down through the pack: a copy that holds the start of the entry at offset, the other one
    // read anew with the stretch that ends just above offset if neither does and dense (whether the
    // stretch holds enough entries to be worth a copy) says so; else nothing. The stretch below a copy the
    // sweep moves on to is read ahead, on another thread, while the sweep reads this one.
    const pack::PackStretch* below(uint64_t offset, const std::function<bool(uint64_t, uint64_t)>& dense) {
        if (holds(current_, offset))
            return copy(current_);
        settle();
        const size_t other = 1 - current_;
        if (!holds(other, offset)) {
            const uint64_t from = offset + 1 > kCopiedStretch ? offset + 1 - kCopiedStretch : 0;
            if (!dense(from, offset + 1))
                return nullptr;
            read(other, from, offset + 1 + kStretchOverhang);
            if (copies_[other].length == 0)
                return nullptr;
        }
        current_ = other;
        if (const uint64_t first = copies_[current_].first; first > 0) {
            const size_t ahead = 1 - current_;
            reading_ahead_ = true;
            if (!reads_)
                reads_.emplace();
            reads_->run([this, ahead, first] {
                read(ahead, first > kCopiedStretch ? first - kCopiedStretch : 0, first + kStretchOverhang);
            });
        }
        return copy(current_);
    }
    // Waits for the stretch being read ahead, if any.
    void settle() {
        if (std::exchange(reading_ahead_, false))
            reads_->wait();
    }

private:
    static constexpr uint64_t kCopyBytes = kCopiedStretch + kStretchOverhang;
    struct Copy {
        uint64_t first = 0;
        uint64_t length = 0;
        pack::PackStretch stretch;
    };
    // Whether the copy which holds the start of the entry at offset.
    bool holds(size_t which, uint64_t offset) const {
        const Copy& copy = copies_[which];
        return copy.length > 0 && copy.first <= offset &&
               (offset - copy.first + kStretchOverhang <= copy.length || copy.first + copy.length == size_);
    }

    UniqueFd file_;
    uint8_t* buffers_ = nullptr;
    uint64_t size_ = 0;
    std::array<Copy, 2> copies_;
    size_t current_ = 0;
    // Made for the first read ahead: most batches are small.
    std::optional<tbb::task_group> reads_;
    bool reading_ahead_ = false;
};

// The start of the entry at offset: from copy if it holds it whole, else from the pack itself.
Result<pack::EntryStart> entry_start(const pack::PackFile& pack, const pack::PackStretch* copy,
                                     uint64_t offset) {
    if (copy)
        if (Result<pack::EntryStart> start = pack::read_entry_start(pack, *copy, offset))
            return start;
    return pack::read_entry_start(pack, offset);
}

// The offsets a sweep down through a pack has still to read, highest first, each with the member whose base
// it is, if any: the wanted entries (in the order of their offsets) and the bases pushed as it goes, which
// always lie below the entry read. A heap of all of them cost as much as reading the headers; so the pack is
// cut into buckets, and only the offsets of the bucket at hand are put in order, a bucket's being pushed on
// a list of its own until the sweep reaches it.
class PendingOffsets {
public:
    PendingOffsets(std::span<const Entry> wanted, uint64_t pack_size)
        : wanted_(wanted)
        , unread_(wanted.size()) {
        while ((pack_size >> bucket_bits_) >= kMostBuckets)
            ++bucket_bits_;
        heads_.assign(static_cast<size_t>(pack_size >> bucket_bits_) + 1, kNoLink);
    }

    void push(uint64_t offset, uint32_t delta) {
        const size_t bucket = bucket_of(offset);
        if (bucket >= current_) {
            at_hand_.emplace(offset, delta);
            return;
        }
        later_.push_back({offset, delta, heads_[bucket]});
        heads_[bucket] = static_cast<uint32_t>(later_.size() - 1);
    }

    std::optional<std::pair<uint64_t, uint32_t>> pop() {
        if (at_hand_.empty() && !take_next_bucket())
            return std::nullopt;
        const std::pair<uint64_t, uint32_t> top = at_hand_.top();
        at_hand_.pop();
        return top;
    }

private:
    static constexpr size_t kMostBuckets = size_t(1) << 14;
    static constexpr uint32_t kNoLink = UINT32_MAX;
    struct Later {
        uint64_t offset;
        uint32_t delta;
        uint32_t next;
    };

    size_t bucket_of(uint64_t offset) const {
        return std::min(static_cast<size_t>(offset >> bucket_bits_), heads_.size() - 1);
    }

    // Moves the offsets of the highest bucket that holds any into at_hand_; false when none is left.
    bool take_next_bucket() {
        size_t bucket = unread_ > 0 ? bucket_of(wanted_[unread_ - 1].offset) : 0;
        for (size_t below = std::min(current_, heads_.size()); below-- > bucket + 1;)
            if (heads_[below] != kNoLink) {
                bucket = below;
                break;
            }
        if (unread_ == 0 && heads_[bucket] == kNoLink)
            return false;
        current_ = bucket;
        while (unread_ > 0 && bucket_of(wanted_[unread_ - 1].offset) == bucket)
            at_hand_.emplace(wanted_[--unread_].offset, kUnlinked);
        for (uint32_t link = std::exchange(heads_[bucket], kNoLink); link != kNoLink;
             link = later_[link].next)
            at_hand_.emplace(later_[link].offset, later_[link].delta);
        return !at_hand_.empty();
    }

    std::span<const Entry> wanted_;
    size_t unread_;
    unsigned bucket_bits_ = 16;
    std::vector<uint32_t> heads_;
    std::vector<Later> later_;
    // Above every bucket at first: the first bucket taken is the highest.
    size_t current_ = SIZE_MAX;
    std::priority_queue<std::pair<uint64_t, uint32_t>> at_hand_;
};

// The entries of the delta chains of the wanted entries (in the order of their offsets), highest offset
// first, found by a sweep down through the pack that reads only entry headers: an offset delta's base always
// lies before it, and so does a reference delta's in a pack git wrote (a pack that was completed after it
// arrived thin has its missing bases appended after their deltas: those chains are left to the read one by
// one, as is a base that is not in the pack). The pages the sweep has passed are given back as it goes.
Members find_chains(const pack::PackFile& pack, std::span<const Entry> entries, StretchCopies& copies,
                    const utils::CancelFlag& cancel) {
    Members members;
    const Result<const pack::PackData*> data = pack.data();
    if (data && (*data)->mapping.size() >> kOffsetBits != 0)
        return members;
    PendingOffsets pending(entries, data ? (*data)->mapping.size() : 0);
    // Whether the stretch [from, to) is worth a copy: it holds enough wanted entries, or the stretch just
    // above it held enough entries of chains, which go on down through the pack.
    const auto dense = [&](uint64_t from, uint64_t to) {
        const auto offset_below = [](const Entry& entry, uint64_t offset) { return entry.offset < offset; };
        const auto begin = std::lower_bound(entries.begin(), entries.end(), from, offset_below);
        const auto end = std::lower_bound(begin, entries.end(), to, offset_below);
        if (static_cast<size_t>(end - begin) >= kLeastEntriesToCopy)
            return true;
        const auto offset_above = [](const Member& member, uint64_t offset) {
            return member.offset >= offset;
        };
        const auto above =
            std::lower_bound(members.begin(), members.end(), to + kCopiedStretch, offset_above);
        const auto below = std::lower_bound(above, members.end(), to, offset_above);
        return static_cast<size_t>(below - above) >= kLeastEntriesToCopy;
    };
    uint64_t released_above = kNoBase;
    while (const std::optional<std::pair<uint64_t, uint32_t>> next = pending.pop()) {
        const auto [offset, delta] = *next;
        if (members.empty() || members.back().offset != offset) {
            if (members.size() % kCancelCheck == 0 && cancel.is_canceled())
                break;
            Member& member = members.emplace_back();
            member.offset = offset;
            if (const Result<pack::EntryStart> start =
                    entry_start(pack, copies ? copies.below(offset, dense) : nullptr, offset);
                !start || (start->by_id && !(start->base_offset && *start->base_offset < offset))) {
                member.failed = true;
            } else if (start->base_offset) {
                member.delta = true;
                pending.push(*start->base_offset, static_cast<uint32_t>(members.size() - 1));
            }
            if (released_above == kNoBase || released_above - offset > kSweepRelease + kSweepMargin) {
                release_stretch(pack, offset + kSweepMargin, released_above);
                released_above = offset + kSweepMargin;
            }
        }
        if (delta != kUnlinked) {
            members[delta].base = static_cast<uint32_t>(members.size() - 1);
            ++members.back().waiting;
        }
    }
    copies.settle();
    release_stretch(pack, 0, released_above);
    return members;
}

// The members of the chains of one group of roots, which one thread resolves in the order of their offsets
// (a delta's base is of its group and lies before it), with the resolved entries that deltas still build on
// kept in slots used again once their last delta is made.
struct ChainGroup {
    std::vector<uint32_t> positions; // among the members, lowest offset first
    size_t next = 0;
    size_t next_wanted = 0; // the first of the wanted entries not below the next member
    Inflater inflater{kNoDeltaBases};
    // The resolved entries that deltas still build on, in slots used again (storage and all) once their last
    // delta is made: in blocks, since a group may keep thousands at once.
    struct Kept {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t room = 0;
        uint32_t deltas_left = 0;
        ObjectKind kind = ObjectKind::Blob;
        std::string_view data() const { return {bytes.get(), size}; }
    };
    std::deque<Kept> kept;
    std::vector<uint32_t> free_slots;
    // The inflated delta at hand, and the entry made of it (or inflated), their storage used again.
    std::string delta;
    std::string made;
    size_t read_from_copies = 0;
};

// Copies bytes into kept, whose storage is used again while it is near their size. The entries a sweep keeps
// are many at once (one for each chain it is in: a large tree's deepest level has tens of thousands) and
// small (a folder's tree: about a hundred bytes), so that the room an inflate leaves after its output and a
// string grown in steps would hold more than the entries themselves.
void keep_bytes(ChainGroup::Kept& kept, std::string_view bytes) {
    constexpr size_t kSlack = 64;
    if (kept.room < bytes.size() || kept.room - bytes.size() > bytes.size() / 4 + kSlack) {
        kept.bytes = std::make_unique_for_overwrite<char[]>(bytes.size());
        kept.room = bytes.size();
    }
    std::copy(bytes.begin(), bytes.end(), kept.bytes.get());
    kept.size = bytes.size();
}

// The objects read, each handed to the caller's take as it is made.
struct Handed {
    const TakeObject& take_object;
    std::vector<uint8_t> taken; // for each position in the caller's ids, whether its object was handed
    void take(size_t position, RawObject object) {
        taken[position] = 1;
        take_object(position, std::move(object));
    }
};

// Resolves the member at position (see sweep_pack) with the kept entries of its group, reading it from copy
// if that holds it, and hands the wanted entries at its offset their objects. A member is made in the group's
// storage, then copied to a slot of the group's kept entries if deltas build on it, and to a string of its
// own for each wanted entry, each the size of the entry.
void resolve_member(const pack::PackFile& pack, const pack::PackStretch* copy, std::span<const Entry> entries,
                    Members& members, uint32_t position, ChainGroup& group, Handed& handed) {
    Member& member = members[position];
    // The group's members come in the order of their offsets, as the wanted entries do.
    while (group.next_wanted < entries.size() && entries[group.next_wanted].offset < member.offset)
        ++group.next_wanted;
    const uint32_t deltas_on = std::exchange(member.waiting, kNotKept);
    uint32_t slot = kNotKept;
    if (deltas_on > 0) {
        if (group.free_slots.empty()) {
            slot = static_cast<uint32_t>(group.kept.size());
            group.kept.emplace_back();
        } else {
            slot = group.free_slots.back();
            group.free_slots.pop_back();
        }
    }
    std::string& made = group.made;
    // An entry's inflated data: a delta's into the group's scratch, which the object is made from.
    const auto inflate = [&](const auto& from, const pack::EntryStart& start) -> Result<void> {
        return pack::inflate_entry_data_into(from, start, group.inflater, member.delta ? group.delta : made);
    };
    const auto resolve = [&]() -> std::optional<ObjectKind> {
        if (member.failed)
            return std::nullopt;
        // From the copy of the stretch when the entry lies whole in it, else from the pack. No error is
        // made up front: this runs for every member, on every thread, and each would be an allocation.
        Result<pack::EntryStart> start = copy ? pack::read_entry_start(pack, *copy, member.offset)
                                              : pack::read_entry_start(pack, member.offset);
        bool inflated = copy && start && inflate(*copy, *start);
        if (inflated) {
            ++group.read_from_copies;
        } else {
            if (copy)
                start = pack::read_entry_start(pack, member.offset);
            inflated = start && inflate(pack, *start);
        }
        if (!inflated)
            return std::nullopt;
        if (!member.delta)
            return start->kind;
        if (member.base == kUnlinked)
            return std::nullopt;
        const Member& base = members[member.base];
        if (base.waiting == kNotKept)
            return std::nullopt;
        // A chain deeper than a read one by one takes fails there.
        if (base.depth >= pack::kMaxDeltaDepth)
            return std::nullopt;
        member.depth = base.depth + 1;
        const ChainGroup::Kept& base_entry = group.kept[base.waiting];
        if (!pack::resolve_delta_into(base_entry.data(), group.delta, made))
            return std::nullopt;
        return base_entry.kind;
    };
    const std::optional<ObjectKind> kind = resolve();
    if (member.base != kUnlinked)
        if (Member& base = members[member.base];
            base.waiting != kNotKept && --group.kept[base.waiting].deltas_left == 0)
            group.free_slots.push_back(std::exchange(base.waiting, kNotKept));
    if (!kind) {
        if (slot != kNotKept)
            group.free_slots.push_back(slot);
        return;
    }
    if (slot != kNotKept) {
        member.waiting = slot;
        group.kept[slot].deltas_left = deltas_on;
        group.kept[slot].kind = *kind;
        keep_bytes(group.kept[slot], made);
    }
    for (size_t wanted = group.next_wanted;
         wanted < entries.size() && entries[wanted].offset == member.offset; ++wanted)
        handed.take(entries[wanted].slot, RawObject{*kind, made});
}

// Reads the wanted entries of one pack (entries, in the order of their offsets) and every entry of their
// delta chains, each once: the chains are found (find_chains), then a sweep up through the pack inflates
// each entry in turn and applies each delta to its base, which lies before it and is resolved by then; a
// base is kept only until the last delta built on it. Read one by one in the caller's order instead, every
// read would walk its own chain back through the pack (the bases of a large tree's folders lie tens of
// megabytes apart): each step a page fault, and the pages mapped either pile up or are given back and
// mapped again. What the sweeps leave (a chain through a reference delta whose base does not lie before it,
// or an entry that does not read) is read one by one.
// The chains of different roots share nothing: the sweep up of a large batch gives each thread of the pool
// groups of roots, and they go up through the pack a stretch at a time together, each stretch copied while
// the one below it is resolved, so that the pages behind them are given back as when one thread sweeps.
void sweep_pack(const pack::PackFile& pack, std::span<const Entry> entries, BatchRead& read, Handed& handed,
                const utils::CancelFlag& cancel) {
    const bool shared = entries.size() >= kLeastEntriesToShare;
    StretchCopies copies(pack, shared);
    Members members = find_chains(pack, entries, copies, cancel);
    const size_t threads = static_cast<size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
    std::vector<ChainGroup> groups(shared ? std::min<size_t>(threads * kGroupsPerThread, UINT16_MAX) : 1);
    // Each root starts the next group in turn, and a delta goes with its base.
    {
        std::vector<uint16_t> group_of(members.size());
        std::vector<size_t> sizes(groups.size(), 0);
        size_t next_group = 0;
        for (size_t position = members.size(); position-- > 0;) {
            const Member& member = members[position];
            if (member.base != kUnlinked) {
                group_of[position] = group_of[member.base];
            } else {
                group_of[position] = static_cast<uint16_t>(next_group);
                next_group = (next_group + 1) % groups.size();
            }
            ++sizes[group_of[position]];
        }
        for (size_t group = 0; group < groups.size(); ++group)
            groups[group].positions.reserve(sizes[group]);
        for (size_t position = members.size(); position-- > 0;)
            groups[group_of[position]].positions.push_back(static_cast<uint32_t>(position));
    }
    // The stretches of the sweep up, each of the members from its first up to a stretch's length above it:
    // the positions [stretches[i + 1], stretches[i]).
    const uint64_t stretch = copies ? kCopiedStretch : kSweepRelease;
    std::vector<size_t> stretches{members.size()};
    for (size_t position = members.size(); position > 0;) {
        const uint64_t from = members[position - 1].offset;
        while (position > 0 && members[position - 1].offset - from < stretch)
            --position;
        stretches.push_back(position);
    }
    const auto copy_stretch = [&](size_t index) {
        if (copies && stretches[index] - stretches[index + 1] >= kLeastEntriesToCopy)
            copies.read(index % 2, members[stretches[index] - 1].offset,
                        members[stretches[index + 1]].offset + kStretchOverhang);
        else if (copies)
            copies.read(index % 2, 0, 0);
    };
    const auto sweep_stretch = [&](size_t index) {
        const uint64_t to = stretches[index + 1] > 0 ? members[stretches[index + 1] - 1].offset : kNoBase;
        const pack::PackStretch* copy = copies ? copies.copy(index % 2) : nullptr;
        const auto sweep_group = [&](ChainGroup& group) {
            for (; group.next < group.positions.size() && members[group.positions[group.next]].offset < to;
                 ++group.next)
                resolve_member(pack, copy, entries, members, group.positions[group.next], group, handed);
        };
        if (groups.size() == 1)
            sweep_group(groups.front());
        else
            tbb::parallel_for(size_t(0), groups.size(), [&](size_t group) { sweep_group(groups[group]); });
    };
    uint64_t released_below = 0;
    if (stretches.size() > 1)
        copy_stretch(0);
    for (size_t index = 0; index + 1 < stretches.size() && !cancel.is_canceled(); ++index) {
        if (copies && index + 2 < stretches.size())
            tbb::parallel_invoke([&] { copy_stretch(index + 1); }, [&] { sweep_stretch(index); });
        else
            sweep_stretch(index);
        const uint64_t from = members[stretches[index] - 1].offset;
        if (from > kSweepMargin && from - kSweepMargin > released_below) {
            release_stretch(pack, released_below, from - kSweepMargin);
            released_below = from - kSweepMargin;
        }
    }
    release_stretch(pack, released_below, kNoBase);
    for (const ChainGroup& group : groups)
        read.read_from_copies += group.read_from_copies;

    // The sweeps are done with the groups' inflaters.
    Inflater& inflater = groups.front().inflater;
    for (const Entry& entry : entries)
        if (!handed.taken[entry.slot] && !cancel.is_canceled()) {
            ++read.read_one_by_one;
            if (Result<RawObject> object = pack::read_pack_entry(pack, entry.offset, inflater))
                handed.take(entry.slot, std::move(*object));
        }
    // A large sweep ends with tens of thousands of kept entries in its groups, each a block of its own:
    // the answer does not wait for them to be freed.
    if (shared) {
        late_release::release_later(std::move(groups));
        late_release::release_later(std::move(members));
    }
}

} // namespace

BatchRead read_packed_objects(const ObjectDb& db, std::span<const ObjectId> ids,
                              const utils::CancelFlag& cancel) {
    std::vector<std::optional<RawObject>> objects(ids.size());
    BatchRead read = read_packed_objects(db, ids, cancel, [&objects](size_t position, RawObject object) {
        objects[position] = std::move(object);
    });
    read.objects = std::move(objects);
    return read;
}

BatchRead read_packed_objects(const ObjectDb& db, std::span<const ObjectId> ids,
                              const utils::CancelFlag& cancel, const TakeObject& take) {
    BatchRead read;
    const Result<const pack::PackList*> listed = packs_of(db);
    // An entry keeps its id's position in 32 bits; the caller reads what is not read here.
    if (!listed || ids.empty() || ids.size() > UINT32_MAX)
        return read;
    Handed handed{take, std::vector<uint8_t>(ids.size(), 0)};
    const std::vector<pack::PackFile>& packs = (*listed)->packs;
    std::vector<Entry> entries(ids.size());
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].slot = static_cast<uint32_t>(i);
    // A large batch is sorted on the pool's threads too.
    const auto sort = [&](const auto& before) {
        if (entries.size() < kLeastIdsToShare)
            std::sort(entries.begin(), entries.end(), before);
        else
            tbb::parallel_sort(entries.begin(), entries.end(), before);
    };
    sort([&](const Entry& a, const Entry& b) { return ids[a.slot] < ids[b.slot]; });
    look_up(packs, ids, entries, cancel);
    std::erase_if(entries, [](const Entry& entry) { return entry.pack == kNotFound; });
    sort([](const Entry& a, const Entry& b) {
        return a.pack != b.pack ? a.pack < b.pack : a.offset < b.offset;
    });
    for (size_t first = 0; first < entries.size();) {
        size_t last = first;
        while (last < entries.size() && entries[last].pack == entries[first].pack)
            ++last;
        sweep_pack(packs[entries[first].pack], std::span(entries).subspan(first, last - first), read, handed,
                   cancel);
        first = last;
    }
    return read;
}

} // namespace object_db::packed_batch

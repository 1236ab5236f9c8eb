#pragma once

// Pack files and their version-2 indexes: listing the packs of the objects directories, finding an id in an
// index, and reading an entry with its offset and reference deltas resolved.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error.h"
#include "mapped_file.h"
#include "object_db/object_db.h"
#include "unique_fd.h"

namespace object_db::pack {

// The ".pack" file mapped whole, with the object count of its header.
struct PackData {
    MappedFile mapping;
    uint32_t object_count = 0;
};

// One pack: its index mapped when listed, its data mapped when its first entry is read.
struct PackFile {
    std::string pack_path;
    int64_t index_mtime_seconds = 0;
    uint32_t index_mtime_nanoseconds = 0;
    MappedFile index;
    std::array<uint32_t, 256> fanout{};
    uint64_t object_count = 0;

    PackFile() = default;
    ~PackFile();
    PackFile(PackFile&& other) noexcept;
    PackFile& operator=(PackFile&& other) noexcept;

    // The pack data, mapping the file on first use. Several threads may race: one mapping wins, the others
    // are released.
    Result<const PackData*> data() const;
    // The pack data if some read has mapped it already, otherwise null; maps nothing.
    const PackData* mapped_data() const { return data_.load(std::memory_order_acquire); }

    // Counts a read of an entry looked up by id; every so many reads, gives back the memory of the pages
    // of a large index and pack that reads brought in (see MappedFile::release_pages), so that a long run
    // of reads all over a large pack (a tree of many folders, a line of commits, a file's history) does not
    // keep them resident. Reads in bulk (Inflater::reads_in_bulk) go through one region of the pack,
    // each mapping pages the next ones read again: given back after every few reads, each page would be
    // faulted in again many times over, so that for them the pages go only after many more reads.
    void note_entry_read(bool in_bulk = false) const;

private:
    mutable std::atomic<PackData*> data_{nullptr};
    mutable std::atomic<uint32_t> reads_{0};
    mutable std::atomic<uint32_t> bulk_reads_{0};
};

// All packs of an object database, newest index file first.
struct PackList {
    std::vector<PackFile> packs;
};

// Deltas nest no deeper than this; git itself never writes chains beyond 4095.
inline constexpr size_t kMaxDeltaDepth = 10000;

// "<objects directory>[/]pack/<stem><extension>".
std::string pack_file_path(std::string_view objects_dir, std::string_view stem, std::string_view extension);

Result<PackList> load_packs(const std::vector<std::string>& object_dirs);

// Checks a mapped index (size, signature, version) and takes its fanout; path only names it in messages.
Result<PackFile> open_pack_index(MappedFile index, std::string index_path, std::string pack_path);

Result<std::optional<RawObject>> find_in_pack_index(const PackFile& pack, const ObjectId& id,
                                                    Inflater& inflater);

// The entry at offset, deltas resolved.
Result<RawObject> read_pack_entry(const PackFile& pack, uint64_t offset, Inflater& inflater);

// The entries of a pack by index position (0 to object_count - 1, in id order): the id and where the entry
// lies in the pack.
ObjectId id_at(const PackFile& pack, uint64_t position);
Result<uint64_t> entry_offset(const PackFile& pack, uint64_t position);

// The index positions [begin, end) of the ids that begin with the byte first.
std::pair<uint64_t, uint64_t> fanout_range(const PackFile& pack, uint8_t first);

// The index position of id, if the index holds it.
std::optional<uint64_t> find_position(const PackFile& pack, const ObjectId& id);

// A copy of the ids and offsets of positions [begin, end) of an index, read from its file.
struct LookupRange {
    uint64_t begin = 0;
    uint64_t end = 0;
    std::unique_ptr<uint8_t[]> bytes; // the ids of the positions, then their 4-byte offset entries
};

// The pack's index file, open for copy_lookup_range; none when it does not open or is not the file mapped
// (its size or time differ: the pack was written again since it was listed).
UniqueFd open_index_file(const PackFile& pack);
// Reads the ids and offsets of positions [begin, end) from the open index file into memory of their own:
// for a reader about to look up many ids among them, in place of faulting in each of the mapping's pages
// and giving them back afterwards, each release a flush of every thread's page tables. None when they do
// not read.
std::optional<LookupRange> copy_lookup_range(const PackFile& pack, int index_file, uint64_t begin,
                                             uint64_t end);
// find_position and entry_offset through a copied range; an id or position outside it is read through the
// mapping.
std::optional<uint64_t> find_position(const PackFile& pack, const LookupRange& range, const ObjectId& id);
Result<uint64_t> entry_offset(const PackFile& pack, const LookupRange& range, uint64_t position);

// Gives back the memory of the index's pages that hold the offsets of positions [begin, end) (see
// MappedFile::release_pages), for a reader that goes through the offsets once.
void release_offset_pages(const PackFile& pack, uint64_t begin, uint64_t end);
// The same for the pages of the ids of positions [begin, end), which a lookup's search reads.
void release_id_pages(const PackFile& pack, uint64_t begin, uint64_t end);
// Maps the pages of the ids and offsets of positions [begin, end) at once (see MappedFile::populate_pages),
// for a reader about to look up many ids among them: one call in place of a page fault for each stretch.
void populate_lookup_pages(const PackFile& pack, uint64_t begin, uint64_t end);

// The kind of object the entry at offset holds, read from entry headers alone: its own type or, for an
// offset delta, the type of the entry its chain ends on. Nothing for a chain through a reference delta,
// whose base is found by id.
Result<std::optional<ObjectKind>> entry_kind(const PackFile& pack, uint64_t offset);

// How the entry at an offset begins: for a whole object its kind, for a delta where its base lies (for a
// reference delta, by_id, the entry of this pack with the id it names, when there is one); with the
// inflated size and where its zlib stream begins.
struct EntryStart {
    std::optional<ObjectKind> kind;
    std::optional<uint64_t> base_offset;
    bool by_id = false;
    uint64_t size = 0;
    uint64_t data_position = 0;
};
Result<EntryStart> read_entry_start(const PackFile& pack, uint64_t offset);
// The inflated data of that entry: the object, or the delta with its two sizes.
Result<std::string> inflate_entry_data(const PackFile& pack, const EntryStart& start, Inflater& inflater);
// A copy of the pack's data from first on, for a sweep that reads most entries of a stretch of a large
// pack: one read of the file in place of mapping its pages one by one and giving them back.
struct PackStretch {
    uint64_t first = 0;
    std::span<const uint8_t> bytes;
};
// read_entry_start and inflate_entry_data_into from such a copy: an entry whose bytes do not all lie in it is
// an error, and is read from the pack itself instead.
Result<EntryStart> read_entry_start(const PackFile& pack, const PackStretch& stretch, uint64_t offset);
Result<void> inflate_entry_data_into(const PackStretch& stretch, const EntryStart& start, Inflater& inflater,
                                     std::string& buffer);
// As inflate_entry_data, into buffer, whose storage is used again: for a read of many entries in a row.
Result<void> inflate_entry_data_into(const PackFile& pack, const EntryStart& start, Inflater& inflater,
                                     std::string& buffer);
// The object an inflated delta (its two sizes included) makes of base, every size and instruction checked.
Result<std::string> resolve_delta(std::string_view base, std::string_view delta);
// As resolve_delta, into result, whose storage is used again: for a read of many entries in a row.
Result<void> resolve_delta_into(std::string_view base, std::string_view delta, std::string& result);

// Applies delta instructions (the part after the two sizes) to base, writing all of result.
Result<void> apply_delta(std::string_view base, std::string_view instructions, std::span<char> result);

} // namespace object_db::pack

#include "object_db/pack.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "object_db/delta_base_cache.h"
#include "object_db/object_buffer.h"
#include "unique_fd.h"
#include "utils.h"

namespace object_db::pack {

namespace {

constexpr uint8_t kIndexSignature[4] = {0xFF, 0x74, 0x4F, 0x63};
constexpr uint64_t kFanoutOffset = 8;
constexpr uint64_t kIdsOffset = 1032;
constexpr uint64_t kMinIndexSize = 1064;
constexpr uint64_t kChecksumSize = 20;
constexpr size_t kMaxHeaderBytes = 18;

enum PackType : uint8_t {
    kCommit = 1,
    kTree = 2,
    kBlob = 3,
    kTag = 4,
    kOfsDelta = 6,
    kRefDelta = 7,
};

uint32_t read_be32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

uint64_t read_be64(const uint8_t* bytes) {
    return uint64_t(read_be32(bytes)) << 32 | read_be32(bytes + 4);
}

Result<PackFile> open_index_file(const std::string& index_path, std::string pack_path) {
    Result<UniqueFd> opened = utils::open_for_reading(index_path);
    if (!opened)
        return std::unexpected(std::move(opened).error().context(fmt::format("open '{}'", index_path)));
    const UniqueFd fd = std::move(*opened);
    struct stat metadata {};
    if (fstat(fd.get(), &metadata) != 0)
        return std::unexpected(Error::from_errno(errno).context("read metadata"));
    if (metadata.st_size < 0)
        return std::unexpected(Error(fmt::format("mmap '{}'", index_path)));
    Result<MappedFile> mapping = MappedFile::map(fd.get(), static_cast<size_t>(metadata.st_size));
    if (!mapping)
        return std::unexpected(std::move(mapping).error().context(fmt::format("mmap '{}'", index_path)));
    BT_ASSIGN_OR_RETURN(PackFile pack,
                        open_pack_index(std::move(*mapping), index_path, std::move(pack_path)));
    pack.index_mtime_seconds = metadata.st_mtim.tv_sec;
    pack.index_mtime_nanoseconds = static_cast<uint32_t>(metadata.st_mtim.tv_nsec);
    return pack;
}

Result<void> add_packs_of(const std::string& objects_dir, std::vector<PackFile>& packs) {
    const std::string pack_dir = utils::join_path(objects_dir, "pack");
    std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(pack_dir.c_str()), closedir);
    if (!directory) {
        if (errno == ENOENT)
            return {};
        return std::unexpected(Error::from_errno(errno));
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory.get());
        if (entry == nullptr) {
            if (errno != 0)
                return std::unexpected(Error::from_errno(errno));
            break;
        }
        names.emplace_back(entry->d_name);
    }
    // The listing order is the file system's; a fixed order keeps equal modification times reproducible.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name == "." || name == ".." || !utils::is_valid_utf8(name))
            continue;
        if (name.size() < 4 || !name.ends_with(".idx"))
            continue;
        const std::string_view stem = std::string_view(name).substr(0, name.size() - 4);
        std::string pack_path = pack_file_path(objects_dir, stem, ".pack");
        const std::string index_path = pack_file_path(objects_dir, stem, ".idx");
        struct stat pack_metadata {};
        if (stat(pack_path.c_str(), &pack_metadata) != 0)
            continue;
        Result<PackFile> pack = open_index_file(index_path, std::move(pack_path));
        if (!pack)
            return std::unexpected(
                std::move(pack).error().context(fmt::format("open .idx file '{}'", index_path)));
        packs.push_back(std::move(*pack));
    }
    return {};
}

Result<std::unique_ptr<PackData>> map_pack_data(const std::string& pack_path, uint64_t index_count,
                                                const MappedFile& index) {
    Result<UniqueFd> opened = utils::open_for_reading(pack_path);
    if (!opened)
        return std::unexpected(std::move(opened).error().context(fmt::format("open '{}'", pack_path)));
    const UniqueFd fd = std::move(*opened);
    struct stat metadata {};
    if (fstat(fd.get(), &metadata) != 0)
        return std::unexpected(Error::from_errno(errno).context(fmt::format("mmap '{}'", pack_path)));
    Result<MappedFile> mapping =
        MappedFile::map(fd.get(), static_cast<size_t>(std::max<off_t>(metadata.st_size, 0)));
    if (!mapping)
        return std::unexpected(std::move(mapping).error().context(fmt::format("mmap '{}'", pack_path)));
    const MappedFile& file = *mapping;
    if (file.size() < 12)
        return std::unexpected(
            Error::format("Invalid .pack file '{}'. File is too small ({})", pack_path, file.size()));
    if (std::memcmp(file.data(), "PACK", 4) != 0)
        return std::unexpected(Error::format("Incorrect .pack signature in '{}'", pack_path));
    const uint32_t version = read_be32(file.data() + 4);
    if (version != 2 && version != 3)
        return std::unexpected(Error::format("Unsupported .pack version {} in '{}'", version, pack_path));
    const uint32_t count = read_be32(file.data() + 8);
    // Offsets come from the index: a pack that is not the one the index was written for would be read as
    // garbage, so the two cheap consistency checks git makes are made here too.
    if (count != index_count)
        return std::unexpected(Error::format("Pack '{}' holds {} objects but its index lists {}", pack_path,
                                             count, index_count));
    if (file.size() < 12 + kChecksumSize ||
        std::memcmp(file.data() + file.size() - kChecksumSize,
                    index.data() + index.size() - 2 * kChecksumSize, kChecksumSize) != 0)
        return std::unexpected(
            Error::format("Pack '{}' does not match its index (checksum differs)", pack_path));
    auto data = std::make_unique<PackData>();
    data->mapping = std::move(*mapping);
    data->object_count = count;
    return data;
}

struct EntryHeader {
    uint8_t type = 0;
    uint64_t size = 0;
    size_t length = 0; // bytes of the header
};

Result<EntryHeader> decode_entry_header(std::span<const uint8_t> pack, uint64_t offset) {
    if (offset > pack.size() || pack.size() - offset < kMaxHeaderBytes)
        return std::unexpected(Error::format("read object header at {}", offset));
    const uint8_t* bytes = pack.data() + offset;
    EntryHeader header;
    uint8_t byte = bytes[0];
    header.type = (byte >> 4) & 7;
    unsigned __int128 size = byte & 0x0F;
    unsigned shift = 4;
    size_t used = 1;
    while (byte & 0x80) {
        if (used == kMaxHeaderBytes)
            return std::unexpected(Error::format(
                "Read {} bytes and failed to find a 0-MSB byte. Failed to parse object's variable length",
                used));
        byte = bytes[used++];
        size |= static_cast<unsigned __int128>(byte & 0x7F) << shift;
        shift += 7;
    }
    if (header.type == 0)
        return std::unexpected(Error("0 is an invalid type for a packfile object"));
    if (header.type == 5)
        return std::unexpected(Error::format("Invalid .pack file object type {}", header.type));
    if (size > std::numeric_limits<uint64_t>::max())
        return std::unexpected(Error("convert u128 object length to usize"));
    header.size = static_cast<uint64_t>(size);
    header.length = used;
    return header;
}

// The distance back to an offset delta's base, advancing position past its encoding.
Result<uint64_t> decode_base_distance(std::span<const uint8_t> pack, uint64_t& position, uint64_t offset) {
    if (position > pack.size() || pack.size() - position < kMaxHeaderBytes)
        return std::unexpected(Error("read negative offset data from ofs-delta object"));
    const uint8_t* bytes = pack.data() + position;
    uint8_t byte = bytes[0];
    unsigned __int128 distance = byte & 0x7F;
    size_t used = 1;
    while (byte & 0x80) {
        if (used == kMaxHeaderBytes)
            return std::unexpected(Error::format(
                "Offset of ofs-delta object at {} does not end within {} bytes", offset, kMaxHeaderBytes));
        byte = bytes[used++];
        distance = ((distance + 1) << 7) | (byte & 0x7F);
    }
    if (distance > offset)
        return std::unexpected(Error::format(
            "Detected a offset delta object has an offset of -{} bytes from {}, which is out of bounds",
            distance, offset));
    position += used;
    return static_cast<uint64_t>(distance);
}

// zlib's fast loop runs only while this much output room is left: inflated into a buffer of exactly the
// object's size, a small object (a commit, a delta) would go wholly through its slow loop.
constexpr size_t kInflateRoom = 258;

// Inflates the zlib stream at position into exactly size bytes of buffer, whose storage is used again.
Result<void> inflate_entry_into(std::span<const uint8_t> pack, uint64_t position, uint64_t size,
                                Inflater& inflater, std::string& buffer) {
    if (position > pack.size())
        return std::unexpected(Error("read compressed data of .pack file"));
    const uint8_t* input = pack.data() + position;
    const size_t available = pack.size() - position;
    const auto decompress_context = [position] {
        return fmt::format("decompress packed object at '{}'", position);
    };
    if (size > max_inflated_size(available))
        return std::unexpected(
            Error::format("Object size {} is more than the {} bytes after it can hold", size, available)
                .context(decompress_context()));
    if (size > std::numeric_limits<size_t>::max() - kInflateRoom)
        return std::unexpected(Error::format("cannot allocate {} bytes for an object", size));
    // Inflated into room beyond the object, so that zlib's fast loop does the work; the object is only the
    // first size bytes.
    const size_t room = size + kInflateRoom;
    const auto fill = [&](char* output) -> Result<void> {
        inflater.reset();
        Result<Inflater::Step> step =
            inflater.inflate(input, available, reinterpret_cast<uint8_t*>(output), room, true);
        if (!step)
            return std::unexpected(std::move(step).error().context(decompress_context()));
        if (step->produced > size)
            return std::unexpected(Error("Decompressed required size, but buffer has more"));
        if (!step->stream_end && step->produced == size) {
            // The stream may still hold its end marker and checksum, or more content.
            uint8_t scratch = 0;
            Result<Inflater::Step> probe =
                inflater.inflate(input + step->consumed, available - step->consumed, &scratch, 1, false);
            if (!probe)
                return std::unexpected(std::move(probe).error().context(decompress_context()));
            if (probe->produced == 0 && probe->stream_end)
                return {};
            return std::unexpected(Error("Decompressed required size, but buffer has more"));
        }
        if (step->produced != size)
            return std::unexpected(
                Error::format("Decompressed unexpected number of bytes. Decompressed {} but expected {}",
                              step->produced, size));
        return {};
    };
    Result<void> filled;
    try {
        buffer.resize_and_overwrite(room, [&](char* bytes, size_t) {
            filled = fill(bytes);
            return size;
        });
    } catch (const std::exception&) {
        return std::unexpected(Error::format("cannot allocate {} bytes for an object", size));
    }
    return filled;
}

// As inflate_entry_into, into a string of its own.
Result<std::string> inflate_entry(std::span<const uint8_t> pack, uint64_t position, uint64_t size,
                                  Inflater& inflater) {
    std::string buffer;
    BT_TRY(inflate_entry_into(pack, position, size, inflater, buffer));
    return buffer;
}

// The little-endian base-128 sizes at the start of delta data; an unfinished number ends with the data. A
// number too large for 64 bits becomes the largest value, which no real length matches.
uint64_t read_delta_size(std::string_view data, size_t& position) {
    uint64_t value = 0;
    unsigned shift = 0;
    bool overflow = false;
    while (position < data.size()) {
        const uint8_t byte = static_cast<uint8_t>(data[position++]);
        const uint64_t bits = byte & 0x7F;
        if (shift < 64 && (shift == 0 || (bits >> (64 - shift)) == 0))
            value |= bits << shift;
        else if (bits != 0)
            overflow = true;
        shift += 7;
        if (!(byte & 0x80))
            break;
    }
    return overflow ? std::numeric_limits<uint64_t>::max() : value;
}

// The number of offset and size bytes a copy instruction announces: the set bits of its low seven bits.
constexpr auto kAnnouncedBytes = [] {
    std::array<uint8_t, 128> counts{};
    for (unsigned bits = 0; bits < 128; ++bits)
        counts[bits] = static_cast<uint8_t>(std::popcount(bits));
    return counts;
}();

// Walks the instructions, writing into output when Write is set; answers the number of bytes produced.
// Every copy is checked against the base, every write against the output size, and every instruction
// against the end of the instructions.
template <bool Write>
Result<size_t> walk_delta(std::string_view base, std::string_view delta, char* output, size_t output_size) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(delta.data());
    const size_t length = delta.size();
    size_t i = 0;
    size_t written = 0;
    while (i < length) {
        const uint8_t command = bytes[i++];
        if (command & 0x80) {
            const size_t announced = kAnnouncedBytes[command & 0x7F];
            if (announced > length - i)
                return std::unexpected(
                    mismatch_error("Condition failed: `i == delta.len()`", i + announced, length));
            uint64_t offset = 0;
            uint64_t size = 0;
            for (unsigned bit = 0; bit < 4; ++bit)
                if (command & (1u << bit))
                    offset |= uint64_t(bytes[i++]) << (8 * bit);
            for (unsigned bit = 0; bit < 3; ++bit)
                if (command & (0x10u << bit))
                    size |= uint64_t(bytes[i++]) << (8 * bit);
            if (size == 0)
                size = 0x10000;
            if (offset > base.size() || size > base.size() - offset)
                return std::unexpected(Error::format(
                    "Delta copies {} bytes from offset {} of a base of {} bytes", size, offset, base.size()));
            if (size > output_size - written)
                return std::unexpected(
                    Error::format("Delta writes past the result size of {} bytes", output_size));
            if constexpr (Write)
                std::memcpy(output + written, base.data() + offset, size);
            written += size;
        } else if (command != 0) {
            if (command > length - i)
                return std::unexpected(
                    mismatch_error("Condition failed: `i == delta.len()`", i + command, length));
            if (command > output_size - written)
                return std::unexpected(
                    Error::format("Delta writes past the result size of {} bytes", output_size));
            if constexpr (Write)
                std::memcpy(output + written, bytes + i, command);
            i += command;
            written += command;
        } else {
            return std::unexpected(Error("Unexpected delta opcode 0"));
        }
    }
    return written;
}

PackType to_pack_type(uint8_t type) {
    return static_cast<PackType>(type);
}

ObjectKind to_object_kind(uint8_t type) {
    switch (type) {
    case kCommit:
        return ObjectKind::Commit;
    case kTree:
        return ObjectKind::Tree;
    case kBlob:
        return ObjectKind::Blob;
    default:
        return ObjectKind::Tag;
    }
}

// The eight bytes after the first of an id, as a number: the ids that share a first byte are spread evenly
// over its range.
uint64_t id_key(const uint8_t* bytes) {
    uint64_t key = 0;
    for (size_t i = 1; i <= sizeof(key); ++i)
        key = key << 8 | bytes[i];
    return key;
}

// The index position of id, if the index holds it. Since ids are hashes, the position is guessed from the
// id's value between those of the range's ends, which finds it in a few probes where halving the range takes
// up to twenty, each a cache miss (and in a large index often a page) of its own. A guess that did not halve
// the range is followed by a halving, so that no set of ids makes it much slower than a binary search.
// ids holds the ids of positions from base on; the search covers the positions [low, high) of id's first
// byte.
std::optional<uint64_t> search_ids(const uint8_t* ids, uint64_t base, uint64_t low, uint64_t high,
                                   const ObjectId& id) {
    const uint64_t key = id_key(id.bytes.data());
    // The keys of the entries just outside [low, high), or the ends of the range before any probe: every
    // entry below low sorts before id, every one from high on after it, so low_key <= key <= high_key.
    uint64_t low_key = 0;
    uint64_t high_key = UINT64_MAX;
    bool guess = true;
    while (low < high) {
        const uint64_t width = high - low;
        uint64_t middle = low + width / 2;
        if (guess)
            middle = low + static_cast<uint64_t>(static_cast<unsigned __int128>(key - low_key) * width /
                                                 (static_cast<unsigned __int128>(high_key - low_key) + 1));
        const uint8_t* probe = ids + (middle - base) * ObjectId::kSize;
        const int order = std::memcmp(id.bytes.data(), probe, ObjectId::kSize);
        if (order == 0)
            return middle;
        if (order > 0) {
            low = middle + 1;
            low_key = id_key(probe);
        } else {
            high = middle;
            high_key = id_key(probe);
        }
        guess = !guess || (high - low) * 2 <= width;
    }
    return std::nullopt;
}

std::optional<uint64_t> index_position(const PackFile& pack, const ObjectId& id) {
    const auto [low, high] = fanout_range(pack, id.bytes[0]);
    return search_ids(pack.index.data() + kIdsOffset, 0, low, high, id);
}

// The offset an index's 4-byte entry gives: the entry itself, or with its high bit set the place of an
// 8-byte one in the table after them.
Result<uint64_t> offset_of_entry(const PackFile& pack, uint32_t value) {
    if (!(value & 0x80000000u))
        return value;
    const uint64_t size = pack.index.size();
    const uint64_t k = value & 0x7FFFFFFFu;
    const uint64_t wide = kIdsOffset + 28 * pack.object_count + 8 * k;
    if (wide > size || size - wide < 8)
        return std::unexpected(Error::format("Cannot read 8-byte table entry {}", k));
    return read_be64(pack.index.data() + wide);
}

// One delta of a chain being resolved: where it lies, its inflated delta data, and for a reference delta
// the base id (whose lookup adds a context to every error below it).
struct DeltaLevel {
    uint64_t offset = 0;
    std::string data;
    std::optional<ObjectId> ref_base;
};

std::string find_src_message(const ObjectId& base, uint64_t offset) {
    return fmt::format("find src {} for ref-delta at {}", base.to_hex(), offset);
}

// An error met while reading level `depth` of a chain passes up through the reference-delta lookups of the
// levels above it, each adding its context.
Error through_levels(Error error, const std::vector<DeltaLevel>& chain, size_t depth) {
    for (size_t level = depth; level-- > 0;)
        if (chain[level].ref_base)
            error.context(find_src_message(*chain[level].ref_base, chain[level].offset));
    return error;
}

} // namespace

Result<uint64_t> entry_offset(const PackFile& pack, uint64_t position) {
    const uint64_t count = pack.object_count;
    const uint64_t size = pack.index.size();
    const uint64_t at = kIdsOffset + 24 * count + 4 * position;
    if (at > size || size - at < 4)
        return std::unexpected(Error::format("Cannot read fanout entry {}", position));
    return offset_of_entry(pack, read_be32(pack.index.data() + at));
}

UniqueFd open_index_file(const PackFile& pack) {
    constexpr std::string_view kPackExtension = ".pack";
    if (!pack.pack_path.ends_with(kPackExtension))
        return {};
    const std::string path = pack.pack_path.substr(0, pack.pack_path.size() - kPackExtension.size()) + ".idx";
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 ||
        static_cast<uint64_t>(status.st_size) != pack.index.size() ||
        status.st_mtim.tv_sec != pack.index_mtime_seconds ||
        static_cast<uint32_t>(status.st_mtim.tv_nsec) != pack.index_mtime_nanoseconds)
        return {};
    return file;
}

std::optional<LookupRange> copy_lookup_range(const PackFile& pack, int index_file, uint64_t begin,
                                             uint64_t end) {
    if (begin >= end || end > pack.object_count)
        return std::nullopt;
    const uint64_t count = end - begin;
    LookupRange range{begin, end, std::make_unique_for_overwrite<uint8_t[]>(count * (ObjectId::kSize + 4))};
    const auto read = [&](uint8_t* into, uint64_t length, uint64_t at) {
        while (length > 0) {
            const ssize_t got = ::pread(index_file, into, length, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            into += got;
            length -= static_cast<uint64_t>(got);
            at += static_cast<uint64_t>(got);
        }
        return true;
    };
    if (!read(range.bytes.get(), count * ObjectId::kSize, kIdsOffset + ObjectId::kSize * begin) ||
        !read(range.bytes.get() + count * ObjectId::kSize, count * 4,
              kIdsOffset + 24 * pack.object_count + 4 * begin))
        return std::nullopt;
    return range;
}

std::optional<uint64_t> find_position(const PackFile& pack, const LookupRange& range, const ObjectId& id) {
    const auto [low, high] = fanout_range(pack, id.bytes[0]);
    if (low < range.begin || high > range.end)
        return index_position(pack, id);
    return search_ids(range.bytes.get(), range.begin, low, high, id);
}

Result<uint64_t> entry_offset(const PackFile& pack, const LookupRange& range, uint64_t position) {
    if (position < range.begin || position >= range.end)
        return entry_offset(pack, position);
    const uint64_t count = range.end - range.begin;
    return offset_of_entry(
        pack, read_be32(range.bytes.get() + count * ObjectId::kSize + 4 * (position - range.begin)));
}

void release_offset_pages(const PackFile& pack, uint64_t begin, uint64_t end) {
    if (begin < end)
        pack.index.release_pages(kIdsOffset + 24 * pack.object_count + 4 * begin, 4 * (end - begin));
}

void release_id_pages(const PackFile& pack, uint64_t begin, uint64_t end) {
    if (begin < end)
        pack.index.release_pages(kIdsOffset + ObjectId::kSize * begin, ObjectId::kSize * (end - begin));
}

void populate_lookup_pages(const PackFile& pack, uint64_t begin, uint64_t end) {
    if (begin >= end)
        return;
    pack.index.populate_pages(kIdsOffset + ObjectId::kSize * begin, ObjectId::kSize * (end - begin));
    pack.index.populate_pages(kIdsOffset + 24 * pack.object_count + 4 * begin, 4 * (end - begin));
}

std::pair<uint64_t, uint64_t> fanout_range(const PackFile& pack, uint8_t first) {
    return {first == 0 ? 0 : pack.fanout[first - 1], pack.fanout[first]};
}

std::optional<uint64_t> find_position(const PackFile& pack, const ObjectId& id) {
    return index_position(pack, id);
}

ObjectId id_at(const PackFile& pack, uint64_t position) {
    return ObjectId::from_bytes(pack.index.data() + kIdsOffset + position * ObjectId::kSize);
}

Result<std::optional<ObjectKind>> entry_kind(const PackFile& pack, uint64_t offset) {
    BT_ASSIGN_OR_RETURN(const PackData* data, pack.data());
    const std::span<const uint8_t> bytes = data->mapping.bytes();
    uint64_t at = offset;
    for (size_t depth = 0; depth <= kMaxDeltaDepth; ++depth) {
        BT_ASSIGN_OR_RETURN(const EntryHeader header, decode_entry_header(bytes, at));
        const PackType type = to_pack_type(header.type);
        if (type == kRefDelta)
            return std::nullopt;
        if (type != kOfsDelta)
            return to_object_kind(header.type);
        uint64_t position = at + header.length;
        BT_ASSIGN_OR_RETURN(const uint64_t distance, decode_base_distance(bytes, position, at));
        if (distance == 0)
            return std::unexpected(
                Error::format("Delta chain from {} leads back to the entry at {}", offset, at));
        at -= distance;
    }
    return std::unexpected(
        Error::format("Delta chain from {} is deeper than {} entries", offset, kMaxDeltaDepth));
}

PackFile::~PackFile() {
    delete data_.load(std::memory_order_acquire);
}

PackFile::PackFile(PackFile&& other) noexcept
    : pack_path(std::move(other.pack_path))
    , index_mtime_seconds(other.index_mtime_seconds)
    , index_mtime_nanoseconds(other.index_mtime_nanoseconds)
    , index(std::move(other.index))
    , fanout(other.fanout)
    , object_count(other.object_count)
    , data_(other.data_.exchange(nullptr)) {}

PackFile& PackFile::operator=(PackFile&& other) noexcept {
    if (this != &other) {
        pack_path = std::move(other.pack_path);
        index_mtime_seconds = other.index_mtime_seconds;
        index_mtime_nanoseconds = other.index_mtime_nanoseconds;
        index = std::move(other.index);
        fanout = other.fanout;
        object_count = other.object_count;
        delete data_.exchange(other.data_.exchange(nullptr));
    }
    return *this;
}

Result<const PackData*> PackFile::data() const {
    if (const PackData* data = data_.load(std::memory_order_acquire))
        return data;
    Result<std::unique_ptr<PackData>> mapped = map_pack_data(pack_path, object_count, index);
    if (!mapped)
        return std::unexpected(
            std::move(mapped).error().context(fmt::format("open .pack file '{}'", pack_path)));
    PackData* expected = nullptr;
    if (data_.compare_exchange_strong(expected, mapped->get(), std::memory_order_acq_rel,
                                      std::memory_order_acquire))
        return mapped->release();
    // Another thread mapped the pack first: ours goes, theirs is used.
    return expected;
}

void PackFile::note_entry_read(bool in_bulk) const {
    // Each read maps a run of pages around what it touches (the kernel maps neighbouring cached pages with
    // the one asked for), and a lookup touches pages all over the index's table of ids: a few hundred
    // lookups in a pack of millions of objects map tens of megabytes. Pages read again soon after are mapped
    // again from the kernel's cache at the cost of a page fault each; files small enough to be resident
    // whole are left alone. With 64 kB mapped around each fault, a read of a large pack maps some 400 kB:
    // released every 128 reads, the reads of a first screen held 50 MB at the end of a first load.
    constexpr uint32_t kReadsBetweenReleases = 32;
    // A search through every commit of a large history maps the commits' stretch of the pack a few dozen
    // megabytes at most.
    constexpr uint32_t kBulkReadsBetweenReleases = 4096;
    constexpr size_t kSmallFile = size_t(64) << 20;
    // Every lookup's binary search maps a run of the index's table of ids around each probe, some 200 kB
    // on a large index: the hundred lookups of a first screen on git's own repository (a 24 MB index of
    // 850,000 objects) left 7 to 11 MB of it mapped for a moment. An index is released from a smaller size
    // on: its pages read again are those of the first probes, taken again from the kernel's cache.
    constexpr size_t kSmallIndex = size_t(4) << 20;
    const uint32_t interval = in_bulk ? kBulkReadsBetweenReleases : kReadsBetweenReleases;
    if ((in_bulk ? bulk_reads_ : reads_).fetch_add(1, std::memory_order_relaxed) % interval != interval - 1)
        return;
    if (index.size() > kSmallIndex)
        index.release_pages();
    if (const PackData* data = mapped_data(); data && data->mapping.size() > kSmallFile)
        data->mapping.release_pages();
}

std::string pack_file_path(std::string_view objects_dir, std::string_view stem, std::string_view extension) {
    std::string path = utils::join_path(objects_dir, "pack/");
    path += stem;
    path += extension;
    return path;
}

Result<PackList> load_packs(const std::vector<std::string>& object_dirs) {
    PackList list;
    for (const std::string& directory : object_dirs) {
        Result<void> added = add_packs_of(directory, list.packs);
        if (!added)
            return std::unexpected(
                std::move(added).error().context(fmt::format("read packs in '{}'", directory)));
    }
    std::sort(list.packs.begin(), list.packs.end(), [](const PackFile& a, const PackFile& b) {
        if (a.index_mtime_seconds != b.index_mtime_seconds)
            return a.index_mtime_seconds > b.index_mtime_seconds;
        return a.index_mtime_nanoseconds > b.index_mtime_nanoseconds;
    });
    return list;
}

Result<PackFile> open_pack_index(MappedFile index, std::string index_path, std::string pack_path) {
    const uint64_t size = index.size();
    if (size < kMinIndexSize)
        return std::unexpected(
            Error::format("Invalid .idx file '{}'. File is too small ({})", index_path, size));
    const uint8_t* bytes = index.data();
    if (std::memcmp(bytes, kIndexSignature, 4) != 0)
        return std::unexpected(Error("v1 .idx is not supported"));
    const uint32_t version = read_be32(bytes + 4);
    if (version != 2)
        return std::unexpected(Error::format("Unsupported .idx version {} in '{}'", version, index_path));
    PackFile pack;
    for (size_t entry = 0; entry < 256; ++entry) {
        pack.fanout[entry] = read_be32(bytes + kFanoutOffset + 4 * entry);
        // A decreasing fanout would let a search range reach past the id table.
        if (entry > 0 && pack.fanout[entry] < pack.fanout[entry - 1])
            return std::unexpected(
                Error::format("Invalid .idx file '{}'. Fanout entry {} decreases", index_path, entry));
    }
    pack.object_count = pack.fanout[255];
    const uint64_t needed = kIdsOffset + 28 * pack.object_count + 2 * kChecksumSize;
    if (size < needed)
        return std::unexpected(
            Error::format("Invalid .idx file '{}'. {} objects need {} bytes but the file has {}", index_path,
                          pack.object_count, needed, size));
    pack.index = std::move(index);
    pack.pack_path = std::move(pack_path);
    return pack;
}

Result<std::optional<RawObject>> find_in_pack_index(const PackFile& pack, const ObjectId& id,
                                                    Inflater& inflater) {
    const std::optional<uint64_t> position = index_position(pack, id);
    if (!position)
        return std::nullopt;
    BT_ASSIGN_OR_RETURN(const uint64_t offset, entry_offset(pack, *position));
    pack.note_entry_read(inflater.reads_in_bulk());
    BT_ASSIGN_OR_RETURN(RawObject object, read_pack_entry(pack, offset, inflater));
    return object;
}

Result<std::string> resolve_delta(std::string_view base, std::string_view delta) {
    std::string result;
    BT_TRY(resolve_delta_into(base, delta, result));
    return result;
}

Result<void> resolve_delta_into(std::string_view base, std::string_view delta, std::string& result) {
    size_t position = 0;
    const uint64_t base_size = read_delta_size(delta, position);
    const uint64_t result_size = read_delta_size(delta, position);
    if (base.size() != base_size)
        return std::unexpected(Error("Expected base object size doesn't match actual object size"));
    const std::string_view instructions = delta.substr(position);
    // A first walk checks every instruction and counts the result, so that no declared size drives an
    // allocation the instructions cannot fill.
    const size_t limit =
        static_cast<size_t>(std::min<uint64_t>(result_size, std::numeric_limits<size_t>::max()));
    BT_ASSIGN_OR_RETURN(const size_t produced, walk_delta<false>(base, instructions, nullptr, limit));
    if (produced != result_size)
        return std::unexpected(
            mismatch_error("Delta result size differs from its header", produced, result_size));
    return fill_string(result, produced, [&](char* output) -> Result<void> {
        BT_TRY(walk_delta<true>(base, instructions, output, produced));
        return {};
    });
}

namespace {

// The start of the entry at offset, read from bytes, which hold the pack's data from first on.
Result<EntryStart> entry_start_in(const PackFile& pack, std::span<const uint8_t> bytes, uint64_t first,
                                  uint64_t offset) {
    if (offset < first)
        return std::unexpected(Error::format("read object header at {}", offset));
    BT_ASSIGN_OR_RETURN(const EntryHeader header, decode_entry_header(bytes, offset - first));
    EntryStart start;
    start.size = header.size;
    uint64_t position = offset - first + header.length;
    switch (to_pack_type(header.type)) {
    case kOfsDelta: {
        BT_ASSIGN_OR_RETURN(const uint64_t distance, decode_base_distance(bytes, position, offset));
        if (distance == 0)
            return std::unexpected(
                Error::format("Delta chain from {} leads back to the entry at {}", offset, offset));
        start.base_offset = offset - distance;
        break;
    }
    case kRefDelta: {
        if (position > bytes.size() || bytes.size() - position < ObjectId::kSize)
            return std::unexpected(Error("Detected a ref delta, but failed to read 20 bytes SHA"));
        start.by_id = true;
        const ObjectId base = ObjectId::from_bytes(bytes.data() + position);
        position += ObjectId::kSize;
        // Only this pack is searched for the base, as read_pack_entry does.
        if (const std::optional<uint64_t> found = index_position(pack, base))
            if (const Result<uint64_t> base_offset = entry_offset(pack, *found))
                start.base_offset = *base_offset;
        break;
    }
    default:
        start.kind = to_object_kind(header.type);
        break;
    }
    start.data_position = first + position;
    return start;
}

} // namespace

Result<EntryStart> read_entry_start(const PackFile& pack, uint64_t offset) {
    BT_ASSIGN_OR_RETURN(const PackData* data, pack.data());
    return entry_start_in(pack, data->mapping.bytes(), 0, offset);
}

Result<EntryStart> read_entry_start(const PackFile& pack, const PackStretch& stretch, uint64_t offset) {
    return entry_start_in(pack, stretch.bytes, stretch.first, offset);
}

Result<std::string> inflate_entry_data(const PackFile& pack, const EntryStart& start, Inflater& inflater) {
    BT_ASSIGN_OR_RETURN(const PackData* data, pack.data());
    return inflate_entry(data->mapping.bytes(), start.data_position, start.size, inflater);
}

Result<void> inflate_entry_data_into(const PackStretch& stretch, const EntryStart& start, Inflater& inflater,
                                     std::string& buffer) {
    if (start.data_position < stretch.first)
        return std::unexpected(Error::format("read object data at {}", start.data_position));
    return inflate_entry_into(stretch.bytes, start.data_position - stretch.first, start.size, inflater,
                              buffer);
}

Result<void> inflate_entry_data_into(const PackFile& pack, const EntryStart& start, Inflater& inflater,
                                     std::string& buffer) {
    BT_ASSIGN_OR_RETURN(const PackData* data, pack.data());
    return inflate_entry_into(data->mapping.bytes(), start.data_position, start.size, inflater, buffer);
}

Result<RawObject> read_pack_entry(const PackFile& pack, uint64_t offset, Inflater& inflater) {
    BT_ASSIGN_OR_RETURN(const PackData* data, pack.data());
    const std::span<const uint8_t> bytes = data->mapping.bytes();

    // Down the chain to its base, inflating each delta on the way; then up again applying them. A loop,
    // not recursion, so that a deep or cyclic chain ends in an error instead of exhausting the stack.
    // Allocated only for a delta: most reads of commits and of a pack's newest objects meet none.
    std::vector<DeltaLevel> chain;
    bool has_ref_delta = false;
    uint64_t at = offset;
    RawObject object{ObjectKind::Blob, {}};
    DeltaBaseCache& bases = inflater.delta_bases();
    for (;;) {
        const size_t depth = chain.size();
        // A base kept from an earlier read ends the walk down. The object asked for is copied, so that it
        // stays kept for the deltas built on it; a base further down is taken, and put back once its delta
        // has been applied.
        if (depth == 0) {
            if (const RawObject* kept = bases.find(pack.pack_path, at))
                return *kept;
        } else if (std::optional<RawObject> kept = bases.take(pack.pack_path, at)) {
            object = std::move(*kept);
            break;
        }
        Result<EntryHeader> header = decode_entry_header(bytes, at);
        if (!header)
            return std::unexpected(through_levels(
                std::move(header).error().context(fmt::format("Cannot decode object header at {}", at)),
                chain, depth));
        uint64_t position = at + header->length;
        DeltaLevel level{at, {}, std::nullopt};
        uint64_t base_offset = 0;
        const PackType type = to_pack_type(header->type);
        if (type == kOfsDelta) {
            Result<uint64_t> distance = decode_base_distance(bytes, position, at);
            if (!distance)
                return std::unexpected(through_levels(std::move(distance).error(), chain, depth));
            base_offset = at - *distance;
        } else if (type == kRefDelta) {
            if (position > bytes.size() || bytes.size() - position < ObjectId::kSize)
                return std::unexpected(through_levels(
                    Error("Detected a ref delta, but failed to read 20 bytes SHA"), chain, depth));
            level.ref_base = ObjectId::from_bytes(bytes.data() + position);
            position += ObjectId::kSize;
            has_ref_delta = true;
        }

        Result<std::string> inflated = inflate_entry(bytes, position, header->size, inflater);
        if (!inflated)
            return std::unexpected(through_levels(std::move(inflated).error(), chain, depth));
        if (type != kOfsDelta && type != kRefDelta) {
            object = RawObject{to_object_kind(header->type), std::move(*inflated)};
            break;
        }
        if (level.ref_base) {
            // Only this pack is searched for the base: packs are self-contained once written.
            const std::optional<uint64_t> base_position = index_position(pack, *level.ref_base);
            if (!base_position)
                return std::unexpected(
                    through_levels(Error(find_src_message(*level.ref_base, at)), chain, depth));
            Result<uint64_t> found = entry_offset(pack, *base_position);
            if (!found)
                return std::unexpected(through_levels(
                    std::move(found).error().context(find_src_message(*level.ref_base, at)), chain, depth));
            base_offset = *found;
        }
        level.data = std::move(*inflated);
        chain.push_back(std::move(level));

        if (chain.size() > kMaxDeltaDepth)
            return std::unexpected(through_levels(
                Error::format("Delta chain from {} is deeper than {} entries", offset, kMaxDeltaDepth), chain,
                chain.size() - 1));
        // Offset deltas point strictly backwards, so only a distance of 0 or a reference delta can close a
        // loop.
        bool cycle = base_offset == at;
        if (!cycle && has_ref_delta)
            cycle = std::any_of(chain.begin(), chain.end(),
                                [&](const DeltaLevel& seen) { return seen.offset == base_offset; });
        if (cycle)
            return std::unexpected(through_levels(
                Error::format("Delta chain from {} leads back to the entry at {}", offset, base_offset),
                chain, chain.size() - 1));
        at = base_offset;
    }

    // The base the chain stands on, and each result that the next delta builds on, are kept for later
    // reads; the object asked for is not (it is the caller's).
    uint64_t object_offset = at;
    for (size_t depth = chain.size(); depth-- > 0;) {
        DeltaLevel& level = chain[depth];
        Result<std::string> result = resolve_delta(object.data, level.data);
        if (!result)
            return std::unexpected(through_levels(std::move(result).error(), chain, depth));
        std::string().swap(level.data);
        const ObjectKind kind = object.kind;
        bases.insert(pack.pack_path, object_offset, std::move(object));
        object = RawObject{kind, std::move(*result)};
        object_offset = level.offset;
    }
    return object;
}

Result<void> apply_delta(std::string_view base, std::string_view instructions, std::span<char> result) {
    BT_TRY(walk_delta<true>(base, instructions, result.data(), result.size()));
    return {};
}

} // namespace object_db::pack

/*
 * Reads a stack of memory-mapped reftables into one list of references sorted by name.
 * read_all_refs drives the work: read_table_list opens and validates the tables, one
 * RefSectionIter for each table with references walks its ref blocks through open_block and
 * decode_ref_record, and a merge lets the newest table decide each name. Names are compressed
 * against the previous record, so a table must be decoded in order with one key string carried
 * along. The iterators point into the stack's files, so the stack must outlive them and must not
 * be changed meanwhile.
 */
#include "object_db/refs_db/reftable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <zlib.h>

#include "object_db/refs_db/text.h"
#include "unique_fd.h"
#include "utils.h"

namespace object_db::refs_db::reftable {

namespace {

// How often the whole stack is loaded before a vanished table becomes an error.
constexpr int kMaxLoadAttempts = 5;

// Reads a big-endian number: the three bytes 00 10 00 give 4096. The caller checks the bounds, and
// count must not exceed 8, or the high bytes are shifted out.
uint64_t read_be(const uint8_t* bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

std::optional<ReftableBlockKind> block_kind(uint8_t byte) {
    switch (byte) {
    case 'g':
        return ReftableBlockKind::LogBlock;
    case 'i':
        return ReftableBlockKind::IndexBlock;
    case 'r':
        return ReftableBlockKind::RefBlock;
    case 'o':
        return ReftableBlockKind::ObjBlock;
    // Zero is a kind of its own, so that a read landing on padding finds a block of an unwanted
    // kind rather than a corrupt table.
    case 0:
        return ReftableBlockKind::PaddingBlock;
    default:
        return std::nullopt;
    }
}

// Raised only when a record with an object id is decoded. A table with 32-byte ids still opens,
// and its deletions and symbolic references can be read.
Error sha256_error() {
    return Error("reftable holds SHA-256 object ids, which this repository library does not read");
}

// A tables.list line must name a file of the reftable directory itself: otherwise a repository from
// elsewhere could make the library map any file on the machine.
bool is_table_name(std::string_view name) {
    // A NUL byte would end the path early at c_str(), so the file opened would not be the one
    // named in the list.
    return name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Fills in the fields of file from its header and footer; file.mapping must be set before. After a
// failure some fields may be set and others not, so the caller must drop the file.
Result<void> validate_table(ReftableFile& file) {
    const std::span<const uint8_t> bytes = file.bytes();
    const size_t size = bytes.size();
    // 100 is the 28-byte header plus the 72-byte footer of version 2, the larger of the two
    // layouts. Past this test the header, the first block's kind byte and the footer can be read
    // for either version without a further check.
    if (size <= 100)
        return std::unexpected(Error::format("too small reftable size {}B '{}'", size, file.path));
    if (std::memcmp(bytes.data(), "REFT", 4) != 0)
        return std::unexpected(Error("incorrect header signature"));
    const uint8_t version = bytes[4];
    if (version != 1 && version != 2)
        return std::unexpected(Error::format("unsupported version {}", version));
    // Must be set before header_size() is called, which depends on it.
    file.version_2 = version == 2;
    const size_t header_size = file.header_size();
    // The first block follows the header directly, and its kind tells further down whether the
    // table starts with references or with logs.
    const uint8_t first_kind = bytes[header_size];
    if (!block_kind(first_kind))
        return std::unexpected(Error::format("unknown block kind {}", first_kind));

    // The footer is a copy of the header, five 8-byte fields and a 4-byte checksum: 24 + 40 + 4 =
    // 68, or 28 + 40 + 4 = 72.
    const size_t footer_size = file.version_2 ? 72 : 68;
    const size_t footer = size - footer_size;
    if (std::memcmp(bytes.data(), bytes.data() + footer, header_size) != 0)
        return std::unexpected(Error("header must match the beginning of the footer"));
    // The footer ends with the CRC-32 of the rest of it. Unchecked, a damaged offset would send the reads
    // elsewhere, or past every log, and a damaged table would read as one without logs.
    const uLong crc = ::crc32(0, bytes.data() + footer, static_cast<uInt>(footer_size - 4));
    if (crc != read_be(bytes.data() + size - 4, 4))
        return std::unexpected(Error("footer checksum mismatch"));
    if (file.version_2) {
        // The hash id is the last four bytes of the version 2 header, read here from the footer's
        // copy. A version 1 table has none and keeps the default length of ObjectId::kSize.
        const std::string_view hash_id(reinterpret_cast<const char*>(bytes.data() + footer + 24), 4);
        if (hash_id == "sha1")
            file.hash_length = ObjectId::kSize;
        else if (hash_id == "s256")
            file.hash_length = 32;
        else
            return std::unexpected(Error("invalid hash id"));
    }
    const uint8_t* fields = bytes.data() + footer + header_size;
    const uint64_t obj_position_and_id_length = read_be(fields + 8, 8);
    // One field packs two values, the position above and the id length in the low five bits: 8212
    // is 256 * 32 + 20, so position 256 and length 20.
    const uint64_t obj_position = obj_position_and_id_length >> 5;
    file.obj_id_length = static_cast<uint8_t>(obj_position_and_id_length & 0x1F);
    if (obj_position != 0 && file.obj_id_length == 0)
        return std::unexpected(Error("object_id_len is 0"));

    // Blocks end where the footer begins; read_block_header takes this offset as the end of the
    // table.
    file.data_end = footer;
    file.block_size = static_cast<uint32_t>(read_be(bytes.data() + 5, 3));
    file.min_update_index = read_be(bytes.data() + 8, 8);
    file.has_refs = first_kind == 'r';
    file.ref_index_position = read_be(fields, 8);
    if (obj_position != 0)
        file.obj_position = obj_position;
    file.obj_index_position = read_be(fields + 16, 8);
    const uint64_t log_position = read_be(fields + 24, 8);
    // A log position of 0 is ambiguous: it means no logs, unless the first block is a log block,
    // whose section really starts at offset 0.
    if (log_position != 0 || first_kind == 'g')
        file.logs = log_position;
    file.log_index_position = read_be(fields + 32, 8);
    return {};
}

// Missing is kept apart from the errors because read_table_list answers it by loading the stack
// again, while an error ends the load.
enum class OpenOutcome { Opened, Missing };

// Opens, maps and validates one table. Missing when the file does not exist (any more).
Result<OpenOutcome> open_table(const std::string& path, std::vector<ReftableFile>& files) {
    const auto context = [&] { return fmt::format("open table '{}'", path); };
    // O_NONBLOCK: a FIFO planted in place of a table must not block the open.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        if (errno == ENOENT)
            return OpenOutcome::Missing;
        return std::unexpected(Error::from_errno(errno).context("open").context(context()));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return std::unexpected(Error::from_errno(errno).context(context()));
    // Asked of the open descriptor rather than the path, so the answer concerns the very file that
    // is mapped next. Directories and FIFOs that the open let through stop here.
    if (!S_ISREG(info.st_mode))
        return std::unexpected(Error("not a regular file").context(context()));
    auto mapping = MappedFile::map(fd.get(), static_cast<size_t>(info.st_size));
    if (!mapping)
        return std::unexpected(std::move(mapping).error().context(context()));
    ReftableFile file;
    file.path = path;
    file.mapping = std::move(*mapping);
    BT_TRY(add_context(validate_table(file), context));
    // Added only after validation, so a stack never holds a table that failed it.
    files.push_back(std::move(file));
    return OpenOutcome::Opened;
}

// Returns the names in file order, which is oldest table first. Blank lines are skipped, and one
// bad name fails the whole list.
Result<std::vector<std::string>> read_table_names(const std::string& list_path) {
    BT_ASSIGN_OR_RETURN(
        const std::string content,
        add_context(add_context(utils::read_file(list_path),
                                [&] { return fmt::format("read tables.list '{}'", list_path); }),
                    "read_table_list"));
    std::vector<std::string> names;
    const std::string_view bytes = content;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        // For a last line without a newline this is one past the size, which ends the loop: in
        // "a\nb" pos goes 0, 2, 4.
        pos = end + 1;
        if (line.empty())
            continue;
        if (auto error = text::utf8_error(line))
            return std::unexpected(std::move(*error).context("read_table_list"));
        if (!is_table_name(line))
            return std::unexpected(Error::format("table name '{}' in tables.list is not a file of the "
                                                 "reftable directory",
                                                 line)
                                       .context("read_table_list"));
        names.emplace_back(line);
    }
    return names;
}

} // namespace

// For a deletion the result is empty, which read_all_refs uses to leave the name out. For an
// annotated tag the id of the tag object itself is not passed on.
std::optional<RefTarget> value_target(const RefValue& value) {
    if (const auto* id = std::get_if<ObjectId>(&value))
        return RefTarget{*id};
    if (const auto* peeled = std::get_if<PeeledRef>(&value))
        return RefTarget{peeled->peeled};
    if (const auto* symbolic = std::get_if<SymbolicTarget>(&value))
        return RefTarget{*symbolic};
    return std::nullopt;
}

Result<ReftableStack> read_table_list(const std::string& reftable_dir) {
    const std::string list_path = utils::join_path(reftable_dir, "tables.list");
    for (int attempt = 1;; ++attempt) {
        // Read anew on each attempt, because a compaction replaces the list along with the tables;
        // the old names would stay missing.
        BT_ASSIGN_OR_RETURN(const std::vector<std::string> names, read_table_names(list_path));
        // A fresh stack for each attempt, so tables opened before one was found missing are not
        // mixed with those of a newer list.
        ReftableStack stack;
        // An empty list is a valid stack without references, not an error.
        if (names.empty())
            return stack;
        bool missing = false;
        for (const std::string& name : names) {
            BT_ASSIGN_OR_RETURN(const OpenOutcome outcome,
                                open_table(utils::join_path(reftable_dir, name), stack.files));
            if (outcome == OpenOutcome::Missing) {
                missing = true;
                break;
            }
        }
        if (!missing)
            return stack;
        if (attempt == kMaxLoadAttempts)
            return std::unexpected(
                Error("reftable files disappeared after 5 retries (concurrent compaction?)"));
    }
}

Result<std::optional<BlockHeader>> read_block_header(const ReftableFile& file, uint64_t offset) {
    if (offset >= file.data_end)
        return std::nullopt;
    // The first block starts at offset 0 and shares its start with the file header, so its own
    // header comes 24 or 28 bytes later.
    const uint64_t header = offset == 0 ? file.header_size() : offset;
    if (header + 4 > file.data_end)
        return std::unexpected(Error("block header out of table"));
    const uint8_t* bytes = file.bytes().data() + header;
    const auto kind = block_kind(bytes[0]);
    if (!kind)
        return std::unexpected(Error::format("unknown block kind {}", bytes[0]));
    return BlockHeader{*kind, static_cast<uint32_t>(read_be(bytes + 1, 3))};
}

Result<std::optional<ReftableBlock>> open_block(const ReftableFile& file, uint64_t offset,
                                                ReftableBlockKind wanted) {
    BT_ASSIGN_OR_RETURN(const auto header, read_block_header(file, offset));
    // A block of another kind ends the section and is no error: after the last ref block an index
    // block may follow, for example.
    if (!header || header->kind != wanted)
        return std::nullopt;
    const uint32_t length = header->length;
    // Must come before the restart count is read from the block's last two bytes.
    if (length <= 3 || offset + length > file.bytes().size())
        return std::unexpected(Error::format("block length {} at {} out of table", length, offset));
    // The length of the first block includes the file header, so in a version 1 table its records
    // start at 24 + 4 = 28; in later blocks they start 4 bytes in.
    const uint64_t records_start = offset == 0 ? file.header_size() + 4 : 4;
    const uint32_t count = static_cast<uint32_t>(read_be(file.bytes().data() + offset + length - 2, 2));
    // Each restart entry takes 3 bytes and the count 2. A first block of length 100 with 2 entries
    // has a table of 8 bytes, so in version 1 its records run from 28 to 92.
    const uint64_t restart_table = 3 * uint64_t(count) + 2;
    // Guarantees records_start <= records_end, which the iterator relies on.
    if (restart_table + records_start > length)
        return std::unexpected(Error::format("restart table of {} entries does not fit the block", count));
    return ReftableBlock{offset, length, offset + records_start, offset + length - restart_table, count};
}

// The result lies beyond block.start for a block from open_block, so a walk over the blocks moves
// forward and ends.
uint64_t next_block_offset(const ReftableFile& file, const ReftableBlock& block) {
    const uint64_t end = block.start + block.length;
    if (file.block_size == 0)
        return end;
    // A short block may be padded with zeros up to the block size or be followed directly by the
    // next block, and the byte after it tells which. With block size 4096, a block at 4096 of
    // length 1000 leads to 8192 if byte 5096 is zero, otherwise to 5096.
    if (block.length < file.block_size && end < file.data_end)
        return file.bytes()[end] == 0 ? block.start + file.block_size : end;
    // For a short last block that ends at data_end this lies past the data, and read_block_header
    // then reports the end.
    return block.start + file.block_size;
}

Result<uint64_t> read_varint(std::span<const uint8_t> bytes, size_t end, size_t& pos) {
    // Clamped so that an end beyond the mapping cannot cause a read outside it.
    end = std::min(end, bytes.size());
    if (pos >= end)
        return std::unexpected(Error("varint runs past the end of the block"));
    uint8_t byte = bytes[pos++];
    uint64_t value = byte & 0x7F;
    while (byte & 0x80) {
        if (pos >= end)
            return std::unexpected(Error("varint runs past the end of the block"));
        // Tested before the shift, so that (value + 1) << 7 cannot lose high bits.
        if (value >= (std::numeric_limits<uint64_t>::max() >> 7))
            return std::unexpected(Error("varint does not fit 64 bits"));
        byte = bytes[pos++];
        // The added 1 keeps longer encodings from repeating the values of shorter ones: one byte
        // covers 0 to 127, and 80 00 gives 128 rather than 0 again.
        value = ((value + 1) << 7) | (byte & 0x7F);
    }
    return value;
}

// After "refs/heads/main", a prefix length of 11, a second number of 41 (5 * 8 + 1) and the bytes
// "topic" give "refs/heads/topic" with value type 1. The position is passed by value, so the
// caller goes on from the returned next.
Result<DecodedKey> decode_key(std::span<const uint8_t> bytes, size_t end, size_t pos, std::string& key) {
    end = std::min(end, bytes.size());
    BT_ASSIGN_OR_RETURN(const uint64_t prefix_length, read_varint(bytes, end, pos));
    BT_ASSIGN_OR_RETURN(const uint64_t suffix_and_type, read_varint(bytes, end, pos));
    const uint64_t suffix_length = suffix_and_type >> 3;
    // Compared with the bytes left rather than by adding to pos, which a huge length could
    // overflow.
    if (suffix_length > end - pos)
        return std::unexpected(Error::format("suffix_len {} exceeds remaining data", suffix_length));
    // Otherwise resize would lengthen the key with zero bytes. The first record of a table meets
    // an empty key, so its prefix length must be 0.
    if (prefix_length > key.size())
        return std::unexpected(Error::format("prefix_len {} exceeds the previous key", prefix_length));
    key.resize(prefix_length);
    key.append(reinterpret_cast<const char*>(bytes.data() + pos), suffix_length);
    return DecodedKey{static_cast<uint8_t>(suffix_and_type & 7), static_cast<size_t>(pos + suffix_length)};
}

// The key is rewritten before the value is decoded, so after an error it may already hold the new
// name and must not serve as the previous key again.
Result<DecodedRefRecord> decode_ref_record(std::span<const uint8_t> bytes, size_t end, size_t pos,
                                           size_t hash_length, uint64_t min_update_index, std::string& key) {
    end = std::min(end, bytes.size());
    BT_ASSIGN_OR_RETURN(const DecodedKey decoded, decode_key(bytes, end, pos, key));
    pos = decoded.next;
    BT_ASSIGN_OR_RETURN(const uint64_t delta, read_varint(bytes, end, pos));
    DecodedRefRecord record;
    // Stored as a distance from the table's smallest update index.
    record.update_index = min_update_index + delta;
    // The type decides what follows: nothing, one id, an id and its peeled id, or a varint length
    // with the target's name. The type has three bits, so 4 to 7 can occur and are refused.
    switch (decoded.value_type) {
    case 0:
        record.value = RefDeletion{};
        break;
    case 1:
        // Checked before reading: with 32-byte ids a shorter read would leave pos in the middle of
        // the id, and the following records would be decoded from the wrong place.
        if (hash_length != ObjectId::kSize)
            return std::unexpected(sha256_error());
        if (end - pos < ObjectId::kSize)
            return std::unexpected(Error("not enough data for oid"));
        record.value = ObjectId::from_bytes(bytes.data() + pos);
        pos += ObjectId::kSize;
        break;
    case 2:
        if (hash_length != ObjectId::kSize)
            return std::unexpected(sha256_error());
        if (end - pos < 2 * ObjectId::kSize)
            return std::unexpected(Error("not enough data for oid pair"));
        record.value = PeeledRef{ObjectId::from_bytes(bytes.data() + pos),
                                 ObjectId::from_bytes(bytes.data() + pos + ObjectId::kSize)};
        pos += 2 * ObjectId::kSize;
        break;
    case 3: {
        BT_ASSIGN_OR_RETURN(const uint64_t length, read_varint(bytes, end, pos));
        if (length > end - pos)
            return std::unexpected(Error("not enough data for symref target"));
        record.value = SymbolicTarget{std::string(reinterpret_cast<const char*>(bytes.data() + pos), length)};
        pos += length;
        break;
    }
    default:
        return std::unexpected(Error::format("unknown ref value type {}", decoded.value_type));
    }
    record.next = pos;
    return record;
}

Result<bool> RefSectionIter::advance() {
    if (done_)
        return false;
    // Marks the iterator as done, so a call after an error returns false instead of decoding again
    // with a half-updated key.
    const auto fail = [&](Error error) -> Result<bool> {
        done_ = true;
        return std::unexpected(std::move(error));
    };
    // The first block is opened on the first call, so that the constructor cannot fail and a bad
    // block is reported through the Result.
    if (!started_) {
        started_ = true;
        auto block = open_block(*file_, 0, ReftableBlockKind::RefBlock);
        if (!block)
            return fail(std::move(block).error());
        block_ = *block;
        if (!block_) {
            done_ = true;
            return false;
        }
        position_ = block_->records_start;
    }
    // A loop rather than a single test, because a block may hold no records at all. key_ is not
    // cleared between blocks.
    while (position_ >= block_->records_end) {
        auto block = open_block(*file_, next_block_offset(*file_, *block_), ReftableBlockKind::RefBlock);
        if (!block)
            return fail(std::move(block).error());
        if (!*block) {
            done_ = true;
            return false;
        }
        block_ = *block;
        position_ = block_->records_start;
    }
    // Bounded by records_end, so that a damaged record cannot run on into the restart table.
    auto record = decode_ref_record(file_->bytes(), block_->records_end, position_, file_->hash_length,
                                    file_->min_update_index, key_);
    if (!record)
        return fail(std::move(record).error());
    value_ = std::move(record->value);
    update_index_ = record->update_index;
    position_ = record->next;
    return true;
}

Result<std::vector<RefRecord>> read_all_refs(const std::string& reftable_dir) {
    // Keeps the mappings alive for the iterators below, which hold pointers to its files.
    BT_ASSIGN_OR_RETURN(const ReftableStack stack, read_table_list(reftable_dir));
    std::vector<RefSectionIter> iterators;
    for (const ReftableFile& file : stack.files) {
        if (!file.has_refs)
            continue;
        RefSectionIter iterator(file);
        BT_ASSIGN_OR_RETURN(const bool has_record, iterator.advance());
        // Only iterators standing on a record are kept, so name() and value() are valid for all of
        // them in the merge. They stay in stack order, oldest first.
        if (has_record)
            iterators.push_back(std::move(iterator));
    }

    std::vector<RefRecord> refs;
    std::string name;
    while (!iterators.empty()) {
        // Finds the smallest current name by a linear scan. As the records of a table are stored
        // in name order, the names come out ascending and refs needs no sort.
        const RefSectionIter* smallest = &iterators.front();
        for (const RefSectionIter& iterator : iterators)
            if (iterator.name() < smallest->name())
                smallest = &iterator;
        // Copied, because advance() overwrites the key that smallest refers to, and erase moves
        // the iterators.
        name = smallest->name();
        std::optional<RefTarget> target;
        // Oldest first, so that the newest table holding the name decides.
        for (size_t i = 0; i < iterators.size();) {
            if (iterators[i].name() != name) {
                ++i;
                continue;
            }
            // A newer table overwrites what an older one gave, also with nothing: if the first
            // table sets a branch and the second deletes it, target ends up empty and the name is
            // not listed.
            target = value_target(iterators[i].value());
            // Every iterator on this name moves on, including those whose value was overridden;
            // otherwise the older record would come up again in the next round.
            BT_ASSIGN_OR_RETURN(const bool has_record, iterators[i].advance());
            if (has_record)
                ++i;
            else
                iterators.erase(iterators.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (target)
            refs.push_back({name, std::move(*target)});
    }
    return refs;
}

} // namespace object_db::refs_db::reftable

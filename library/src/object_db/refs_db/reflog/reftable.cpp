/*
 * Reads reference logs out of reftable files. scan_logs drives everything: it goes through the
 * tables from the newest, has inflate_log_block unpack one block at a time, and passes each record
 * from decode_log_record to a visitor. read_ref_log and collect_worktree_reflog_commits are such
 * visitors, and both remember the entries already met, so the newest table's word on an entry
 * wins. Records must be decoded in order, because each key builds on the previous one kept in the
 * reader. A record's text borrows from the reader, so a visitor copies what it keeps.
 */
#include "object_db/refs_db/reflog/reftable.h"

#include <fmt/format.h>

#include "object_db/refs_db/text.h"

namespace object_db::refs_db::reflog::reftable {

namespace {

using refs_db::reftable::ReftableFile;
using refs_db::reftable::ReftableStack;

uint64_t read_be(const uint8_t* bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Offset of the block header of the log block at offset.
uint64_t header_position(const ReftableFile& file, uint64_t offset) {
    // Offset 0 stands for a log block that opens the table; the file header lies in front of it,
    // so its type byte is not at the offset itself.
    return offset == 0 ? file.header_size() : offset;
}

// Reads one length-prefixed byte string of a log record.
Result<std::string_view> read_string(const LogBlockReader& reader, size_t& pos, const char* message) {
    const std::span<const uint8_t> bytes(reader.data);
    auto length = refs_db::reftable::read_varint(bytes, reader.records_end, pos);
    if (!length)
        return std::unexpected(Error(message));
    // Compares with the bytes left instead of adding to pos, so a huge length cannot overflow. The
    // view points into the block's data and is valid as long as that is.
    if (*length > reader.records_end - pos)
        return std::unexpected(Error(message));
    const std::string_view value(reinterpret_cast<const char*>(reader.data.data() + pos), *length);
    pos += *length;
    return value;
}

Result<LogRecord> decode_at(LogBlockReader& reader) {
    const std::span<const uint8_t> bytes(reader.data);
    const size_t end = reader.records_end;
    size_t pos = reader.position;
    BT_ASSIGN_OR_RETURN(const uint64_t prefix_length, refs_db::reftable::read_varint(bytes, end, pos));
    BT_ASSIGN_OR_RETURN(const uint64_t suffix_and_type, refs_db::reftable::read_varint(bytes, end, pos));
    // The low three bits hold the type, the rest the suffix length. A value of 193 is 24 * 8 + 1:
    // an update with a 24-byte suffix, enough for "refs/heads/main" (15), a zero byte and the
    // 8-byte index.
    const uint64_t suffix_length = suffix_and_type >> 3;
    const uint8_t value_type = suffix_and_type & 7;
    if (suffix_length > end - pos)
        return std::unexpected(Error::format("suffix_len {} exceeds remaining data", suffix_length));
    const std::string_view suffix(reinterpret_cast<const char*>(bytes.data() + pos), suffix_length);
    pos += suffix_length;
    // Type 0 is a deletion: it has no value bytes, and the record keeps its default kind and empty
    // fields.
    if (value_type > 1)
        return std::unexpected(Error::format("unknown log value type {}", value_type));

    LogRecord record;
    if (value_type == 1) {
        record.kind = LogKind::Update;
        // pos never passes end, so this unsigned difference cannot wrap; the check covers both ids
        // before either is read.
        if (end - pos < 2 * ObjectId::kSize)
            return std::unexpected(Error("not enough data for oid pair"));
        record.old_id = ObjectId::from_bytes(bytes.data() + pos);
        record.new_id = ObjectId::from_bytes(bytes.data() + pos + ObjectId::kSize);
        pos += 2 * ObjectId::kSize;
        BT_ASSIGN_OR_RETURN(record.committer_name,
                            read_string(reader, pos, "not enough data for committer name"));
        BT_ASSIGN_OR_RETURN(record.committer_email,
                            read_string(reader, pos, "not enough data for committer email"));
        BT_ASSIGN_OR_RETURN(record.time, refs_db::reftable::read_varint(bytes, end, pos));
        if (end - pos < 2)
            return std::unexpected(Error("not enough data for tz_offset"));
        record.tz_offset = static_cast<int16_t>(static_cast<uint16_t>(read_be(bytes.data() + pos, 2)));
        pos += 2;
        BT_ASSIGN_OR_RETURN(record.message, read_string(reader, pos, "not enough data for message"));
    }

    // Unlike ref records, a prefix longer than the previous key keeps the whole previous key.
    if (prefix_length < reader.key.size())
        reader.key.resize(prefix_length);
    // The full key is the kept prefix plus this suffix. After "refs/heads/main" and its index, a
    // prefix length of 11 keeps "refs/heads/" and the suffix supplies the rest.
    reader.key.append(suffix);
    const std::string_view key = reader.key;
    // A key is the name, a zero byte and eight index bytes, so the zero byte is ninth from the
    // end. The size test must come first, or the index would wrap.
    if (key.size() < 9 || key[key.size() - 9] != '\0')
        return std::unexpected(Error("invalid log record key"));
    record.name = key.substr(0, key.size() - 9);
    // The index is stored inverted, so that higher ones sort first under the same name: 5 is
    // stored as FF FF FF FF FF FF FF FA and inverted back to 5. This gives newest-first order
    // within a table.
    record.update_index = ~read_be(reinterpret_cast<const uint8_t*>(key.data() + key.size() - 8), 8);
    // Moves the reader only after the whole record is decoded. The name borrows from reader.key,
    // which the next call changes.
    reader.position = pos;
    return record;
}

} // namespace

bool enter_log_entry(LogEntryKeySet& seen, const LogRecord& record) {
    // The name is copied into the key because the record's view does not outlive the block.
    // Deletions are entered like updates, so callers must enter the key before they look at the
    // kind.
    return seen.insert(LogEntryKey{std::string(record.name), record.update_index}).second;
}

Result<InflatedLogBlock> inflate_log_block(const ReftableFile& file, uint64_t offset, Inflater& inflater) {
    const uint64_t header = header_position(file, offset);
    if (header + 4 > file.data_end)
        return std::unexpected(Error("block header out of table"));
    const uint8_t* bytes = file.bytes().data();
    // Byte 0 of the block header is the type, which scan_logs has checked; bytes 1 to 3 are the
    // length. At 24 bits, it keeps the buffer allocated below under 16 MiB.
    const uint64_t length = read_be(bytes + header + 1, 3);
    const uint64_t stream_start = header + 4;
    // The length counts the block's header, and for the first block the file header too.
    const uint64_t header_bytes = offset == 0 ? stream_start : 4;
    if (length < header_bytes)
        return std::unexpected(
            Error::format("log block length {} at {} is shorter than its header", length, offset));
    // The length counts uncompressed bytes. With a 24-byte file header and a length of 228, the
    // first block inflates to 228 - 28 = 200 bytes; a later block with that length gives 224.
    const uint64_t expected = length - header_bytes;

    InflatedLogBlock block;
    block.reader.data.assign(expected, 0);
    // One inflater serves all blocks, so the state left by the previous stream must be cleared
    // first.
    inflater.reset();
    auto step = inflater.inflate(bytes + stream_start, file.data_end - stream_start, block.reader.data.data(),
                                 block.reader.data.size());
    if (!step)
        return std::unexpected(std::move(step).error().context(
            fmt::format("decompress log block at offset {} in '{}'", offset, file.path)));
    if (step->produced != expected)
        return std::unexpected(
            Error::format("log block inflate: expected {} bytes, got {}", expected, step->produced));
    if (expected < 2)
        return std::unexpected(Error::format("log block at {} has no restart table", offset));
    // The block ends with a table of 3-byte restart offsets and their 2-byte count. Decoding in
    // sequence does not need it, but records must stop before it: 200 bytes with 2 restarts leave
    // 200 - 2 - 6 = 192 for records.
    const uint64_t count = read_be(block.reader.data.data() + expected - 2, 2);
    if (3 * count + 2 > expected)
        return std::unexpected(Error::format("restart table of {} entries does not fit the block", count));
    block.reader.records_end = expected - 2 - 3 * count;
    // The compressed size is stored nowhere in the header, so the next block is found from the
    // input that the inflater consumed. The result lies past the block header, so a scan moves
    // forward each time.
    block.next_offset = stream_start + step->consumed;
    return block;
}

Result<std::optional<LogRecord>> decode_log_record(LogBlockReader& reader) {
    if (reader.position >= reader.records_end)
        return std::nullopt;
    auto record = decode_at(reader);
    if (!record) {
        // A failed record leaves no reliable start for the next one, so the reader jumps to the
        // end and later calls report the end of the block.
        reader.position = reader.records_end;
        return std::unexpected(std::move(record).error());
    }
    return *record;
}

Result<void> scan_logs(const ReftableStack& stack, Inflater& inflater,
                       const std::function<ScanStep(const LogRecord&)>& visitor) {
    // The stack lists its oldest table first, hence the reverse walk. Callers that drop repeated
    // keys depend on this order.
    for (auto file = stack.files.rbegin(); file != stack.files.rend(); ++file) {
        if (!file->logs || *file->logs >= file->data_end)
            continue;
        uint64_t offset = *file->logs;
        while (offset < file->data_end) {
            const uint64_t header = header_position(*file, offset);
            // "g" marks a log block; any other type byte ends this table's log section, not the
            // scan of the older tables.
            if (header >= file->data_end || file->bytes()[header] != 'g')
                break;
            BT_ASSIGN_OR_RETURN(InflatedLogBlock block, inflate_log_block(*file, offset, inflater));
            for (;;) {
                auto record = decode_log_record(block.reader);
                if (!record)
                    return std::unexpected(std::move(record).error().context(
                        fmt::format("decode log record in '{}'", file->path)));
                // EndBlock skips only the rest of this block. The next offset is known from
                // inflating, so leaving early does not lose the place.
                if (!*record || visitor(**record) == ScanStep::EndBlock)
                    break;
            }
            offset = block.next_offset;
        }
    }
    return {};
}

Result<std::vector<ReflogEntry>> read_ref_log(const std::string& reftable_dir, Inflater& inflater,
                                              std::string_view name) {
    BT_ASSIGN_OR_RETURN(const ReftableStack stack, refs_db::reftable::read_table_list(reftable_dir));
    std::vector<ReflogEntry> entries;
    std::unordered_set<uint64_t> seen;
    BT_TRY(scan_logs(stack, inflater, [&](const LogRecord& record) {
        if (record.name != name) {
            // Records are sorted by name: past the wanted name nothing more of it follows in this block.
            return !entries.empty() && record.name > name ? ScanStep::EndBlock : ScanStep::Continue;
        }
        // The name is fixed here, so the update index alone identifies an entry. The insertion
        // comes first so that a deletion also marks its index and hides the update in an older
        // table.
        if (!seen.insert(record.update_index).second || record.kind != LogKind::Update)
            return ScanStep::Continue;
        entries.push_back({record.old_id, record.new_id, std::string(record.committer_name),
                           std::string(record.committer_email), record.time, record.tz_offset,
                           std::string(record.message)});
        return ScanStep::Continue;
    }));
    return entries;
}

Result<void> collect_worktree_reflog_commits(const std::string& reftable_dir, Inflater& inflater,
                                             std::unordered_set<ObjectId>& result, bool is_opened_worktree,
                                             const std::unordered_set<std::string>& ref_names) {
    // A worktree without tables of its own is no error. The check keeps read_table_list from being
    // called on a missing directory.
    if (!text::is_directory(reftable_dir))
        return {};
    BT_ASSIGN_OR_RETURN(const ReftableStack stack, refs_db::reftable::read_table_list(reftable_dir));
    // The set starts empty for each stack, because equal names and indexes in another worktree's
    // tables are different entries.
    LogEntryKeySet seen;
    return scan_logs(stack, inflater, [&](const LogRecord& record) {
        const bool taken = record.name == "HEAD" || (is_opened_worktree && is_per_worktree_ref(record.name) &&
                                                     ref_names.contains(std::string(record.name)));
        if (!taken)
            return ScanStep::Continue;
        if (enter_log_entry(seen, record) && record.kind == LogKind::Update)
            result.insert(record.new_id);
        return ScanStep::Continue;
    });
}

} // namespace object_db::refs_db::reflog::reftable

/*
 * Encodes references and log entries as reftable bytes in memory and writes finished tables to
 * disk as a stack. The record functions turn each entry into a key, a type and value bytes; the
 * builder packs records into blocks appended to one growing string, and finish() returns that
 * string with a footer added. Each added block returns its offset, which goes into index records
 * or the footer, so positions must be set before finish(). The builder keeps records in the order
 * given; write_table does the sorting.
 */
#include "ReftableWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <zlib.h>

namespace tarn::test::reftable {

namespace {

size_t common_prefix(const std::string& a, const std::string& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

// The update index is inverted so that plain byte order puts newer entries first: index 2 ends in
// FD and sorts before index 1, which ends in FE. The zero byte ends the name and needs the
// explicit length, as a "\0" literal would append nothing.
std::string log_key(const Log& log) {
    return log.name + std::string(1, '\0') + big_endian(~log.update_index, 8);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// Five items with size 2 become chunks of 2, 2 and 1. Size 0 means one chunk of everything, and an
// empty list gives no chunks, hence no block.
template <typename T> std::vector<std::vector<T>> chunks(const std::vector<T>& items, size_t size) {
    std::vector<std::vector<T>> result;
    if (size == 0)
        size = std::max<size_t>(items.size(), 1);
    for (size_t i = 0; i < items.size(); i += size)
        result.emplace_back(items.begin() + i, items.begin() + std::min(items.size(), i + size));
    return result;
}

} // namespace

// Seven bits per byte, most significant group first, with the high bit set on all but the last
// byte. One is subtracted for each further group, so no value has two encodings: 127 is 7F, 128 is
// 80 00 and 300 is 81 2C. Ten bytes hold any 64-bit value.
std::string varint(uint64_t value) {
    unsigned char buffer[10];
    int pos = sizeof buffer - 1;
    buffer[pos] = value & 0x7F;
    while (value >>= 7)
        buffer[--pos] = 0x80 | (--value & 0x7F);
    return std::string(reinterpret_cast<char*>(buffer + pos), sizeof buffer - pos);
}

// Bytes above count are dropped without an error, so a three-byte field holds at most 16777215.
// For example, 258 in three bytes is 00 01 02.
std::string big_endian(uint64_t value, int count) {
    std::string bytes(count, '\0');
    for (int i = count - 1; i >= 0; --i) {
        bytes[i] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

std::string id_bytes(const std::string& hex) {
    if (hex.size() != 40)
        throw std::invalid_argument("object id must be 40 hex digits: " + hex);
    std::string bytes;
    for (size_t i = 0; i < 40; i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// These makers leave update_index at 0, which ref_records encodes as the table's minimum.
Ref ref_id(const std::string& name, const std::string& id_hex) {
    return Ref{name, Ref::Kind::Id, id_hex, {}, {}, 0};
}
Ref ref_peeled(const std::string& name, const std::string& id_hex, const std::string& peeled_hex) {
    return Ref{name, Ref::Kind::Peeled, id_hex, peeled_hex, {}, 0};
}
Ref ref_symbolic(const std::string& name, const std::string& target) {
    return Ref{name, Ref::Kind::Symbolic, {}, {}, target, 0};
}
Ref ref_deletion(const std::string& name) {
    return Ref{name, Ref::Kind::Deletion, {}, {}, {}, 0};
}

std::vector<Record> ref_records(const std::vector<Ref>& refs, uint64_t min_update_index) {
    std::vector<Record> records;
    for (const Ref& ref : refs) {
        // The update index is stored as its distance from the table's minimum: 7 in a table
        // starting at 5 is written as 2. A nonzero index must not lie below the minimum, because
        // the subtraction is unsigned.
        Record record{ref.name, 0, varint(ref.update_index == 0 ? 0 : ref.update_index - min_update_index)};
        switch (ref.kind) {
        // A deletion carries nothing but the update index; in a stack it hides the same name in
        // older tables.
        case Ref::Kind::Deletion:
            record.type = 0;
            break;
        case Ref::Kind::Id:
            record.type = 1;
            record.value += id_bytes(ref.id);
            break;
        case Ref::Kind::Peeled:
            record.type = 2;
            record.value += id_bytes(ref.id) + id_bytes(ref.peeled);
            break;
        case Ref::Kind::Symbolic:
            record.type = 3;
            record.value += varint(ref.target.size()) + ref.target;
            break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<Record> log_records(const std::vector<Log>& logs) {
    std::vector<Record> records;
    for (const Log& log : logs) {
        Record record{log_key(log), static_cast<uint8_t>(log.deletion ? 0 : 1), {}};
        if (!log.deletion) {
            // Both ids must have 40 digits, since id_bytes throws on the empty default. The offset
            // goes through uint16_t to keep its two's complement form: -60 becomes FF C4.
            record.value = id_bytes(log.old_id) + id_bytes(log.new_id) + varint(log.committer_name.size()) +
                           log.committer_name + varint(log.committer_email.size()) + log.committer_email +
                           varint(log.time) + big_endian(static_cast<uint16_t>(log.tz_offset), 2) +
                           varint(log.message.size()) + log.message;
        }
        records.push_back(std::move(record));
    }
    return records;
}

// The key is the last one in the child block, so a reader looking for a name follows the first
// index record whose key is not smaller.
Record index_record(const std::string& last_key, uint64_t child_offset) {
    return Record{last_key, 0, varint(child_offset)};
}

TableBuilder::TableBuilder(TableOptions options)
    : options_(std::move(options)) {
    data_ = header();
}

// 24 bytes, or 28 in version 2 when hash_id has four characters. finish() repeats the same bytes
// at the start of the footer.
std::string TableBuilder::header() const {
    std::string bytes = "REFT";
    bytes.push_back(static_cast<char>(options_.version));
    bytes += big_endian(options_.block_size, 3);
    bytes += big_endian(options_.min_update_index, 8);
    bytes += big_endian(options_.max_update_index, 8);
    if (options_.version == 2)
        bytes += options_.hash_id;
    return bytes;
}

// The first block counts as starting at the file's first byte, so the file header belongs to it;
// later blocks start where the data ends.
uint64_t TableBuilder::offset() const {
    return data_.size() == header().size() ? 0 : data_.size();
}

// Records, restart table and restart count; leading is where the records start relative to the block's
// start (for the first block, its start is the start of the file).
std::string TableBuilder::encode_records(const std::vector<Record>& records, uint64_t leading) const {
    std::string out;
    std::vector<uint64_t> restarts;
    std::string previous;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        // Every record is a restart when the interval is 0, which also avoids a division by zero.
        // A restart stores its whole key, so reading can begin there.
        const bool restart = options_.restart_interval == 0 || i % options_.restart_interval == 0;
        const size_t prefix = restart ? 0 : common_prefix(previous, record.key);
        if (restart)
            restarts.push_back(leading + out.size());
        const size_t suffix = record.key.size() - prefix;
        // After "refs/heads/main", the key "refs/heads/master" is stored as prefix 13 and suffix
        // "ster"; with type 1 the second number is 4 << 3 | 1 = 33. The type takes the low three
        // bits.
        out += varint(prefix) + varint(suffix << 3 | record.type) + record.key.substr(prefix) + record.value;
        previous = record.key;
    }
    for (const uint64_t restart : restarts)
        out += big_endian(restart, 3);
    // The count has two bytes, so a block can declare at most 65535 restarts.
    out += big_endian(restarts.size(), 2);
    return out;
}

uint64_t TableBuilder::add_block(char kind, const std::vector<Record>& records, bool pad) {
    const uint64_t start = offset();
    // Four bytes are the kind and the length. In the first block the file header precedes them,
    // giving 28 in version 1.
    const uint64_t leading = start == 0 ? data_.size() + 4 : 4;
    const std::string body = encode_records(records, leading);
    const uint64_t length = leading + body.size();
    data_.push_back(kind);
    data_ += big_endian(length, 3);
    data_ += body;
    if (options_.block_size != 0 && pad) {
        if (length > options_.block_size)
            throw std::runtime_error("block does not fit the block size");
        // The declared length leaves the padding out. A block of length 3000 with block size 4096
        // gets 1096 zeros; for the first block that length includes the file header, so the next
        // block starts exactly at 4096.
        data_.append(options_.block_size - length, '\0');
    }
    return start;
}

// Only the records and restart table are compressed; the kind and length stay readable. Restart
// offsets and the declared length refer to the inflated block, and log blocks are never padded.
uint64_t TableBuilder::add_log_block(const std::vector<Record>& records) {
    const uint64_t start = offset();
    const uint64_t leading = start == 0 ? data_.size() + 4 : 4;
    const std::string body = encode_records(records, leading);
    // compressBound gives the worst case; compress2 then sets the real size, to which the string
    // is cut.
    uLongf compressed_size = compressBound(body.size());
    std::string compressed(compressed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressed_size,
                  reinterpret_cast<const Bytef*>(body.data()), body.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress failed");
    compressed.resize(compressed_size);
    data_.push_back('g');
    data_ += big_endian(leading + body.size(), 3);
    data_ += compressed;
    return start;
}

// Ask before appending the block, since the answer changes once the first block is in place.
uint64_t TableBuilder::records_start() const {
    return offset() == 0 ? data_.size() + 4 : 4;
}

// Restart offsets are written as given, so the caller works them out from records_start(). Nothing
// is padded or checked against the block size.
uint64_t TableBuilder::add_encoded_block(char kind, const std::string& records,
                                         const std::vector<uint64_t>& restarts, int64_t length_adjust) {
    const uint64_t start = offset();
    std::string body = records;
    for (const uint64_t restart : restarts)
        body += big_endian(restart, 3);
    body += big_endian(restarts.size(), 2);
    const uint64_t length = records_start() + body.size();
    data_.push_back(kind);
    // The sum is signed so that a negative adjustment works: length 40 with -5 declares 35, while
    // the bytes themselves stay the same.
    data_ += big_endian(static_cast<uint64_t>(static_cast<int64_t>(length) + length_adjust), 3);
    data_ += body;
    return start;
}

// content must already include its restart table and count, as none are added here, unlike in
// add_encoded_block.
uint64_t TableBuilder::add_log_block_raw(const std::string& content, int64_t length_adjust,
                                         const std::string& stream) {
    const uint64_t start = offset();
    const uint64_t length = records_start() + content.size();
    std::string compressed = stream;
    if (compressed.empty()) {
        uLongf size = compressBound(content.size());
        compressed.assign(size, '\0');
        compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                  reinterpret_cast<const Bytef*>(content.data()), content.size(), Z_DEFAULT_COMPRESSION);
        compressed.resize(size);
    }
    data_.push_back('g');
    data_ += big_endian(static_cast<uint64_t>(static_cast<int64_t>(length) + length_adjust), 3);
    data_ += compressed;
    return start;
}

// Bytes added before the first block make offset() nonzero, so the next block is no longer treated
// as the first.
void TableBuilder::add_raw(const std::string& bytes) {
    data_ += bytes;
}

std::string TableBuilder::finish() {
    std::string footer = header();
    footer += big_endian(ref_index_position_, 8);
    // The object position and id length share one number, the length in the low five bits:
    // position 4096 with length 2 gives 131074.
    footer += big_endian(obj_position_ << 5 | obj_id_length_, 8);
    // This zero and the one after the log position say that there is no object index and no log
    // index.
    footer += big_endian(0, 8);
    footer += big_endian(log_position_, 8);
    footer += big_endian(0, 8);
    // The checksum covers the footer up to here, including the repeated header, but not the
    // blocks. data_ is left unchanged.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(footer.data()), footer.size());
    footer += big_endian(crc, 4);
    return data_ + footer;
}

std::string write_table(std::vector<Ref> refs, std::vector<Log> logs, const TableOptions& options) {
    // Prefix compression and key lookup rely on ascending keys. The sort is stable, so entries
    // with equal keys are all kept in the order given.
    std::stable_sort(refs.begin(), refs.end(), [](const Ref& a, const Ref& b) { return a.name < b.name; });
    std::stable_sort(logs.begin(), logs.end(),
                     [](const Log& a, const Log& b) { return log_key(a) < log_key(b); });
    TableBuilder builder(options);
    std::vector<Record> index;
    for (const auto& chunk : chunks(refs, options.refs_per_block)) {
        const uint64_t offset = builder.add_block('r', ref_records(chunk, options.min_update_index));
        index.push_back(index_record(chunk.back().name, offset));
    }
    // The index goes after all reference blocks because it needs their offsets. It is written even
    // for a single block, and not at all without references.
    if (options.ref_index && !index.empty())
        builder.set_ref_index_position(builder.add_block('i', index));
    bool first_log = true;
    for (const auto& chunk : chunks(logs, options.logs_per_block)) {
        const uint64_t offset = builder.add_log_block(log_records(chunk));
        // The footer points only to the first log block; the others follow it directly.
        if (first_log)
            builder.set_log_position(offset);
        first_log = false;
    }
    return builder.finish();
}

void write_stack(const std::string& reftable_dir,
                 const std::vector<std::pair<std::string, std::string>>& tables) {
    std::filesystem::create_directories(reftable_dir);
    std::string list;
    for (const auto& [name, bytes] : tables) {
        write_file(reftable_dir + "/" + name, bytes);
        list += name + "\n";
    }
    // The list is written last, so the tables it names are already in place.
    write_file(reftable_dir + "/tables.list", list);
}

} // namespace tarn::test::reftable

#pragma once

// A small writer of git's reftable format for tests: git 2.39 cannot write reftable repositories, so the
// readers' fixtures are made here from the format itself. Blocks with prefix-compressed keys and restart
// points, optional alignment with zero padding, reference index blocks, zlib-compressed log blocks, the
// footer, and tables.list stacks. A low-level builder lets tests craft unusual or damaged tables.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarn::test::reftable {

// git's reftable varint.
std::string varint(uint64_t value);
// value as count big-endian bytes.
std::string big_endian(uint64_t value, int count);
// 40 hexadecimal digits as 20 bytes.
std::string id_bytes(const std::string& hex);

struct Ref {
    enum class Kind { Deletion, Id, Peeled, Symbolic };
    std::string name;
    Kind kind = Kind::Id;
    std::string id;            // hex
    std::string peeled;        // hex, Peeled only
    std::string target;        // Symbolic only
    uint64_t update_index = 0; // 0: the table's min_update_index
};

Ref ref_id(const std::string& name, const std::string& id_hex);
Ref ref_peeled(const std::string& name, const std::string& id_hex, const std::string& peeled_hex);
Ref ref_symbolic(const std::string& name, const std::string& target);
Ref ref_deletion(const std::string& name);

struct Log {
    std::string name;
    uint64_t update_index = 1;
    bool deletion = false;
    std::string old_id{}; // hex
    std::string new_id{}; // hex
    std::string committer_name = "A U Thor";
    std::string committer_email = "author@example.com";
    uint64_t time = 1700000000;
    int16_t tz_offset = 0;
    std::string message{};
};

// One encoded record before prefix compression: its full key, value type and value bytes.
struct Record {
    std::string key;
    uint8_t type = 0;
    std::string value;
};

std::vector<Record> ref_records(const std::vector<Ref>& refs, uint64_t min_update_index);
std::vector<Record> log_records(const std::vector<Log>& logs);
Record index_record(const std::string& last_key, uint64_t child_offset);

struct TableOptions {
    int version = 1;
    uint32_t block_size = 0; // 0: unaligned
    std::string hash_id = "sha1";
    uint64_t min_update_index = 1;
    uint64_t max_update_index = 1;
    size_t restart_interval = 16;
    size_t refs_per_block = 0; // 0: all in one block
    bool ref_index = false;    // write an index block over the ref blocks
    size_t logs_per_block = 0; // 0: all in one block
};

// Builds a table block by block.
class TableBuilder {
public:
    explicit TableBuilder(TableOptions options);

    // Offset of the next block (0 before the first one).
    uint64_t offset() const;

    // Appends an uncompressed block ('r', 'i', 'o'), padded to the block size when aligned; returns its
    // offset.
    uint64_t add_block(char kind, const std::vector<Record>& records, bool pad = true);
    // Appends a zlib-compressed log block; returns its offset.
    uint64_t add_log_block(const std::vector<Record>& records);
    // Appends a block from already encoded record bytes and restart offsets (relative to the block's
    // start), with length_adjust added to the length its header declares; returns its offset.
    uint64_t add_encoded_block(char kind, const std::string& records, const std::vector<uint64_t>& restarts,
                               int64_t length_adjust = 0);
    // Appends a log block whose header declares the inflated length plus length_adjust and whose stream is
    // stream (when not empty) instead of the compressed content.
    uint64_t add_log_block_raw(const std::string& content, int64_t length_adjust,
                               const std::string& stream = {});
    // Appends raw bytes.
    void add_raw(const std::string& bytes);
    // Where the records of a block appended next start, relative to the block's start.
    uint64_t records_start() const;

    void set_ref_index_position(uint64_t position) { ref_index_position_ = position; }
    void set_log_position(uint64_t position) { log_position_ = position; }
    void set_obj_position(uint64_t position, uint8_t id_length) {
        obj_position_ = position;
        obj_id_length_ = id_length;
    }

    std::string finish();

private:
    std::string header() const;
    std::string encode_records(const std::vector<Record>& records, uint64_t leading) const;

    TableOptions options_;
    std::string data_; // everything written, the file header first
    uint64_t ref_index_position_ = 0;
    uint64_t log_position_ = 0;
    uint64_t obj_position_ = 0;
    uint8_t obj_id_length_ = 0;
};

// A whole table: refs (sorted here by name) in ref blocks, an optional index, logs (sorted here by name,
// newest first) in log blocks.
std::string write_table(std::vector<Ref> refs, std::vector<Log> logs, const TableOptions& options = {});

// Writes each table as <reftable_dir>/<name> and tables.list naming them in the given order (oldest first).
void write_stack(const std::string& reftable_dir,
                 const std::vector<std::pair<std::string, std::string>>& tables);

} // namespace tarn::test::reftable

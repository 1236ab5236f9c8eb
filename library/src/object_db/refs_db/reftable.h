#pragma once

// Reading git's reftable format: the stack of immutable tables named by tables.list, their blocks, record
// keys with prefix compression, reference records, and the merged listing of a stack in which newer
// tables hide older ones. Tables are mapped and decoded in place; nothing is written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "error.h"
#include "mapped_file.h"
#include "object_db/refs_db/refs_db.h"
#include "oid.h"

namespace object_db::refs_db::reftable {

enum class ReftableBlockKind : uint8_t { LogBlock, IndexBlock, RefBlock, ObjBlock, PaddingBlock };

// One opened, validated table file.
struct ReftableFile {
    std::string path;
    MappedFile mapping;
    uint64_t data_end = 0; // the footer's offset
    bool version_2 = false;
    size_t hash_length = ObjectId::kSize; // 32 for a version 2 table with hash_id "s256"
    uint32_t block_size = 0;              // 0: blocks are not aligned
    uint64_t min_update_index = 0;
    bool has_refs = false; // the first block is a ref block
    uint64_t ref_index_position = 0;
    std::optional<uint64_t> logs; // offset of the log section (0 when log blocks come first)
    uint64_t log_index_position = 0;
    std::optional<uint64_t> obj_position;
    uint64_t obj_index_position = 0;
    uint8_t obj_id_length = 0;

    size_t header_size() const { return version_2 ? 28 : 24; }
    std::span<const uint8_t> bytes() const { return mapping.bytes(); }
};

// The tables in tables.list order, oldest first. Owns the mappings.
struct ReftableStack {
    std::vector<ReftableFile> files;
};

struct BlockHeader {
    ReftableBlockKind kind;
    uint32_t length;
};

// A view of one block inside its file's mapping. Offsets are from the start of the file.
struct ReftableBlock {
    uint64_t start = 0;
    uint32_t length = 0;
    uint64_t records_start = 0;
    uint64_t records_end = 0;
    uint32_t restart_count = 0;
};

struct RefDeletion {
    bool operator==(const RefDeletion&) const = default;
};
struct PeeledRef {
    ObjectId id;
    ObjectId peeled;
    bool operator==(const PeeledRef&) const = default;
};
// The value of a ref record: type 0, 1, 2 or 3.
using RefValue = std::variant<RefDeletion, ObjectId, PeeledRef, SymbolicTarget>;

// The target a value gives: a deletion gives nothing, a peeled record its peeled id.
std::optional<RefTarget> value_target(const RefValue& value);

struct DecodedKey {
    uint8_t value_type = 0;
    size_t next = 0;
};

struct DecodedRefRecord {
    RefValue value;
    uint64_t update_index = 0;
    size_t next = 0;
};

// Loads and validates the stack of a reftable directory.
Result<ReftableStack> read_table_list(const std::string& reftable_dir);

// Every reference of the stack, sorted by name, the newest table deciding each name.
Result<std::vector<RefRecord>> read_all_refs(const std::string& reftable_dir);

// The header of the block at offset: nothing at the end of the data.
Result<std::optional<BlockHeader>> read_block_header(const ReftableFile& file, uint64_t offset);

// The block at offset when it is of the wanted kind; nothing for another kind or the end of the data.
Result<std::optional<ReftableBlock>> open_block(const ReftableFile& file, uint64_t offset,
                                                ReftableBlockKind wanted);

// Where the next block of the same section starts, padding skipped.
uint64_t next_block_offset(const ReftableFile& file, const ReftableBlock& block);

// git's reftable varint at pos, read before end; pos moves past it.
Result<uint64_t> read_varint(std::span<const uint8_t> bytes, size_t end, size_t& pos);

// Decodes the key at pos into key (which holds the previous key).
Result<DecodedKey> decode_key(std::span<const uint8_t> bytes, size_t end, size_t pos, std::string& key);

// Decodes the ref record at pos; its name is left in key.
Result<DecodedRefRecord> decode_ref_record(std::span<const uint8_t> bytes, size_t end, size_t pos,
                                           size_t hash_length, uint64_t min_update_index, std::string& key);

// The ref records of one table in file order.
class RefSectionIter {
public:
    explicit RefSectionIter(const ReftableFile& file)
        : file_(&file) {}

    // Moves to the next record: true when there is one, false at the end. An error ends the iteration.
    Result<bool> advance();

    const std::string& name() const { return key_; }
    const RefValue& value() const { return value_; }
    uint64_t update_index() const { return update_index_; }

private:
    const ReftableFile* file_;
    std::optional<ReftableBlock> block_;
    size_t position_ = 0;
    std::string key_;
    RefValue value_;
    uint64_t update_index_ = 0;
    bool started_ = false;
    bool done_ = false;
};

} // namespace object_db::refs_db::reftable

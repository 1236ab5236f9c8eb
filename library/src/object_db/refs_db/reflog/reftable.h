#pragma once

// Reflogs of the reftable backend: the zlib-compressed log blocks of the table files, their records, and
// walks over the log sections of a stack from the newest table to the oldest.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "error.h"
#include "object_db/inflater.h"
#include "object_db/refs_db/reflog/reflog_entry.h"
#include "object_db/refs_db/reftable.h"
#include "oid.h"

namespace object_db::refs_db::reflog::reftable {

enum class LogKind : uint8_t { Deletion, Update };

// One decoded log record. The byte fields borrow from the reader's block and key buffer.
struct LogRecord {
    std::string_view name;
    uint64_t update_index = 0;
    LogKind kind = LogKind::Deletion;
    ObjectId old_id;
    ObjectId new_id;
    std::string_view committer_name;
    std::string_view committer_email;
    uint64_t time = 0;
    int16_t tz_offset = 0;
    std::string_view message;
};

// A log entry's identity across the tables of a stack: the reference name and the update index.
struct LogEntryKey {
    std::string name;
    uint64_t update_index = 0;
    bool operator==(const LogEntryKey&) const = default;
};

struct LogEntryKeyHash {
    size_t operator()(const LogEntryKey& key) const noexcept {
        return std::hash<std::string>{}(key.name) ^
               (std::hash<uint64_t>{}(key.update_index) * 0x9E3779B97F4A7C15ull);
    }
};

using LogEntryKeySet = std::unordered_set<LogEntryKey, LogEntryKeyHash>;

// Enters the record's key into seen; false when it was there already (the entry was met in a newer table).
bool enter_log_entry(LogEntryKeySet& seen, const LogRecord& record);

// Decoding state of one inflated log block.
struct LogBlockReader {
    std::vector<uint8_t> data;
    size_t records_end = 0;
    size_t position = 0;
    std::string key; // the previous key
};

struct InflatedLogBlock {
    LogBlockReader reader;
    uint64_t next_offset = 0; // where the next log block starts
};

// Inflates the log block at offset (its header after the file header when offset is 0).
Result<InflatedLogBlock> inflate_log_block(const refs_db::reftable::ReftableFile& file, uint64_t offset,
                                           Inflater& inflater);

// The next record of the block, or nothing at its end. After an error the block yields nothing more.
Result<std::optional<LogRecord>> decode_log_record(LogBlockReader& reader);

// What a visitor of scan_logs wants next.
enum class ScanStep : uint8_t { Continue, EndBlock };

// Hands every log record of the stack to the visitor: newest table first, block by block, each block in
// record order. Stops at the first error.
Result<void> scan_logs(const refs_db::reftable::ReftableStack& stack, Inflater& inflater,
                       const std::function<ScanStep(const LogRecord&)>& visitor);

// The updates of one reference's log, newest first; deletions in newer tables hide entries of older ones.
Result<std::vector<ReflogEntry>> read_ref_log(const std::string& reftable_dir, Inflater& inflater,
                                              std::string_view name);

// Adds to result the new ids of the HEAD log of a linked worktree's stack and, when that worktree is the
// opened one, of its per-worktree references that are in ref_names. A missing directory adds nothing.
Result<void> collect_worktree_reflog_commits(const std::string& reftable_dir, Inflater& inflater,
                                             std::unordered_set<ObjectId>& result, bool is_opened_worktree,
                                             const std::unordered_set<std::string>& ref_names);

} // namespace object_db::refs_db::reflog::reftable

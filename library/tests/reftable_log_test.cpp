/*
 * Checks how ref logs are read from a stack of reftable files: the entries of one ref come newest
 * first, merged over the tables, and a newer table's deletion or copy of an entry overrides an
 * older one. Tests write a stack, read it back through read_ref_log() or scan_logs(), and compare
 * the order as a short string. The last two tests feed hand-made or damaged blocks and check that
 * reading fails cleanly or stays within what was written.
 */
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <zlib.h>

#include "GitFixture.h"
#include "ReftableWriter.h"
#include "object_db/inflater.h"
#include "object_db/refs_db/reflog/reftable.h"

namespace {

namespace fs = std::filesystem;
namespace rt = tarn::test::reftable;
using object_db::refs_db::reflog::ReflogEntry;
using object_db::refs_db::reflog::reftable::LogKind;
using object_db::refs_db::reflog::reftable::LogRecord;
using object_db::refs_db::reflog::reftable::read_ref_log;
using object_db::refs_db::reflog::reftable::scan_logs;
using object_db::refs_db::reflog::reftable::ScanStep;

std::string hex(char digit) {
    return std::string(40, digit);
}

ObjectId id(char digit) {
    return *ObjectId::from_hex(hex(digit));
}

// new_digit doubles as the entry's mark: it fills the new id, and new_digits() reads it back.
// Fields not set here keep the defaults of rt::Log.
rt::Log update(const std::string& name, uint64_t index, char new_digit, const std::string& message = "msg") {
    rt::Log log;
    log.name = name;
    log.update_index = index;
    log.old_id = hex('0');
    log.new_id = std::string(40, new_digit);
    log.message = message;
    return log;
}

// A deletion carries just the key, name and update index, and hides the entry with that same key
// in older tables.
rt::Log deletion(const std::string& name, uint64_t index) {
    rt::Log log;
    log.name = name;
    log.update_index = index;
    log.deletion = true;
    return log;
}

std::vector<char> new_digits(const std::vector<ReflogEntry>& entries) {
    std::vector<char> digits;
    for (const auto& entry : entries)
        digits.push_back(entry.new_id.to_hex()[0]);
    return digits;
}

class ReftableLogs : public tarn::test::GitFixture {
protected:
    std::string dir() { return path("reftable"); }
    // Returns one digit per entry in the order read, "error: ..." on failure, and an empty string
    // for a ref without entries. When the read fails, out is left as it was.
    std::string read(std::string_view name, std::vector<ReflogEntry>* out = nullptr) {
        Inflater inflater;
        auto entries = read_ref_log(dir(), inflater, name);
        if (!entries)
            return "error: " + entries.error().to_string();
        if (out)
            *out = *entries;
        const std::vector<char> digits = new_digits(*entries);
        return std::string(digits.begin(), digits.end());
    }
};

TEST_F(ReftableLogs, NewestFirstWithDeletionsAndDuplicatesAcrossTables) {
    rt::Log first = update("refs/stash", 1, '1', "WIP on main: one");
    first.committer_name = "Carl Committer";
    first.committer_email = "carl@example.com";
    first.time = 1700000123;
    first.tz_offset = -300;
    // t1 holds entries 1, 2 and 3 of the stash. t2 deletes 2, writes 3 again and adds 4, so 4, the
    // new 3 and 1 remain, which reads "431".
    rt::write_stack(
        dir(),
        {{"t1.ref", rt::write_table({rt::ref_id("refs/stash", hex('3'))},
                                    {first, update("refs/stash", 2, '2'), update("refs/stash", 3, '3', "old"),
                                     update("HEAD", 1, 'a'), update("refs/heads/main", 1, 'b')})},
         {"t2.ref", rt::write_table({rt::ref_id("refs/stash", hex('4'))},
                                    {deletion("refs/stash", 2), update("refs/stash", 3, '3', "new"),
                                     update("refs/stash", 4, '4')},
                                    {.min_update_index = 2, .max_update_index = 4})}});
    std::vector<ReflogEntry> entries;
    EXPECT_EQ(read("refs/stash", &entries), "431");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].message, "new") << "the newer table's copy of an entry wins";
    const ReflogEntry expected{id('0'),    id('1'), "Carl Committer",  "carl@example.com",
                               1700000123, -300,    "WIP on main: one"};
    EXPECT_EQ(entries[2], expected);
    EXPECT_EQ(read("HEAD"), "a");
    EXPECT_EQ(read("refs/heads/main"), "b");
    EXPECT_EQ(read("refs/heads/other"), "");
}

TEST_F(ReftableLogs, LogOnlyTablesTablesWithoutLogsAndManyBlocks) {
    std::vector<rt::Log> many;
    for (int i = 1; i <= 40; ++i)
        many.push_back(update("refs/heads/main", static_cast<uint64_t>(i), "0123456789"[i % 10]));
    // To reach the stash entry in t1, the reader must get past a table without logs and one whose
    // 40 entries, at seven per block, take six blocks.
    rt::write_stack(
        dir(),
        {{"t1.ref", rt::write_table({}, {update("refs/stash", 1, '1')})},
         {"t2.ref", rt::write_table({rt::ref_id("refs/heads/main", hex('1'))}, {})},
         {"t3.ref", rt::write_table({}, many, {.version = 2, .restart_interval = 3, .logs_per_block = 7})}});
    EXPECT_EQ(read("refs/stash"), "1");
    std::string expected;
    for (int i = 40; i >= 1; --i)
        expected.push_back("0123456789"[i % 10]);
    EXPECT_EQ(read("refs/heads/main"), expected);
}

TEST_F(ReftableLogs, ScanVisitsNewestTableFirstAndCanEndABlock) {
    rt::write_stack(
        dir(),
        {{"t1.ref", rt::write_table({}, {update("a", 1, '1'), update("b", 1, '2')})},
         {"t2.ref", rt::write_table({}, {update("a", 2, '3'), update("b", 2, '4'), update("c", 2, '5')})}});
    Inflater inflater;
    const auto stack = object_db::refs_db::reftable::read_table_list(dir());
    ASSERT_TRUE(stack) << stack.error().to_string();
    std::string seen;
    // EndBlock at b skips c in t2, which shares the block, but does not end the scan: the older t1
    // is still visited. So a and b show up once per table, and c not at all.
    ASSERT_TRUE(scan_logs(*stack, inflater, [&](const LogRecord& record) {
        seen += std::string(record.name) + std::to_string(record.update_index) + " ";
        return record.name == "b" ? ScanStep::EndBlock : ScanStep::Continue;
    }));
    EXPECT_EQ(seen, "a2 b2 a1 b1 ");
}

TEST_F(ReftableLogs, RecordAndBlockErrors) {
    using rt::varint;
    // A log key is the ref name, a zero byte and the update index, inverted and big-endian.
    // Inversion makes newer entries sort first, as ~2 is smaller than ~1. Here the key has 6 + 1 +
    // 8 = 15 bytes.
    const std::string key = std::string("refs/x") + '\0' + rt::big_endian(~uint64_t(1), 8);
    const std::string ids = rt::id_bytes(hex('0')) + rt::id_bytes(hex('1'));
    const auto record = [&](uint8_t type, const std::string& value, const std::string& k) {
        return varint(0) + varint(k.size() << 3 | type) + k + value;
    };
    const auto restarts = std::string("\0\0", 2);
    struct Case {
        const char* label;
        std::string content;
        std::string message;
    };
    // The first key is as long as a good one, 15 bytes, but has a '1' where the zero byte belongs.
    // From "short ids" on, each case is valid up to one field and cut off there, in the order the
    // fields are stored. In "short zone" one of the two zone bytes is present; in "short message"
    // a length of 3 is followed by one byte.
    const std::vector<Case> cases = {
        {"key without the zero byte", record(0, "", "refs/x123456789"), "invalid log record key"},
        {"short key", record(0, "", "abc"), "invalid log record key"},
        {"suffix past the records", varint(0) + varint(90 << 3 | 1) + "abc",
         "suffix_len 90 exceeds remaining data"},
        {"unknown type", record(4, "", key), "unknown log value type 4"},
        {"short ids", record(1, std::string(30, 'x'), key), "not enough data for oid pair"},
        {"short name", record(1, ids + varint(50) + "x", key), "not enough data for committer name"},
        {"short email", record(1, ids + varint(1) + "n" + varint(9), key),
         "not enough data for committer email"},
        {"short zone", record(1, ids + varint(1) + "n" + varint(1) + "e" + varint(5) + "\x01", key),
         "not enough data for tz_offset"},
        {"short message",
         record(1,
                ids + varint(1) + "n" + varint(1) + "e" + varint(5) + std::string(2, '\0') + varint(3) + "m",
                key),
         "not enough data for message"},
    };
    for (const auto& c : cases) {
        rt::TableBuilder builder({});
        builder.add_log_block_raw(c.content + restarts, 0);
        rt::write_stack(dir(), {{"t.ref", builder.finish()}});
        EXPECT_EQ(read("refs/x"), "error: decode log record in '" + dir() + "/t.ref': " + c.message)
            << c.label;
    }

    // A stream that inflates to fewer bytes than the header declares.
    rt::TableBuilder short_block({});
    short_block.add_block('r', rt::ref_records({rt::ref_id("refs/x", hex('1'))}, 1));
    const std::string content =
        record(1,
               ids + varint(1) + "n" + varint(1) + "e" + varint(5) + std::string(2, '\0') + varint(1) + "m",
               key) +
        restarts;
    // The second argument is added to the declared size, so ten bytes are missing after inflating.
    // As a ref block now opens the table, the log block must be found through the position set
    // below.
    const uint64_t at = short_block.add_log_block_raw(content, 10);
    short_block.set_log_position(at);
    rt::write_stack(dir(), {{"t.ref", short_block.finish()}});
    EXPECT_EQ(read("refs/x"), fmt::format("error: log block inflate: expected {} bytes, got {}",
                                          content.size() + 10, content.size()));

    // A corrupt stream fails under the block's context.
    rt::TableBuilder corrupt({});
    corrupt.add_block('r', rt::ref_records({rt::ref_id("refs/x", hex('1'))}, 1));
    const uint64_t corrupt_at =
        corrupt.add_log_block_raw(content, 0, "\x78\x9c\xff\xff\xff\xff" + std::string(40, 'x'));
    corrupt.set_log_position(corrupt_at);
    rt::write_stack(dir(), {{"t.ref", corrupt.finish()}});
    EXPECT_EQ(
        read("refs/x").rfind(
            fmt::format("error: decompress log block at offset {} in '{}/t.ref': ", corrupt_at, dir()), 0),
        0u)
        << read("refs/x");

    // A restart table larger than the inflated block.
    rt::TableBuilder restart({});
    // Two bytes that read as a count of 64. At three bytes per entry that table would need 192
    // bytes, in a block that holds just these two.
    restart.add_log_block_raw(std::string("\0\x40", 2), 0);
    rt::write_stack(dir(), {{"t.ref", restart.finish()}});
    EXPECT_EQ(read("refs/x"), "error: restart table of 64 entries does not fit the block");
}

// A single changed byte of a log table ends in an error or in entries that were written, in their order:
// never a read outside the mapping, an entry that was not written, or one twice. An unchanged byte gives
// the table's own entries, and a changed byte in the header or the footer an error.
TEST_F(ReftableLogs, DamagedLogTablesNeverReadOutOfBounds) {
    const std::string table =
        rt::write_table({rt::ref_id("refs/stash", hex('2'))},
                        {update("refs/stash", 1, '1'), update("refs/stash", 2, '2'), update("HEAD", 1, '3')},
                        {.logs_per_block = 2});
    rt::write_stack(dir(), {{"t.ref", table}});
    std::vector<ReflogEntry> written;
    ASSERT_EQ(read("refs/stash", &written), "21");
    // A version 1 header takes 24 bytes. The footer's 68 are a copy of that header, five 8-byte
    // fields and a 4-byte checksum.
    const size_t header = 24;
    const size_t footer = table.size() - 68;
    for (size_t pos = 0; pos < table.size(); ++pos) {
        for (const unsigned char value : {0x00, 0x80, 0xFF}) {
            std::string damaged = table;
            damaged[pos] = static_cast<char>(value);
            rt::write_stack(dir(), {{"t.ref", damaged}});
            std::vector<ReflogEntry> entries;
            const std::string got = read("refs/stash", &entries);
            const bool failed = got.rfind("error: ", 0) == 0;
            if (damaged == table) {
                EXPECT_EQ(entries, written) << pos;
                continue;
            }
            // The header is compared with its copy in the footer, and the footer has a checksum,
            // so a change to either must be caught. Between them a changed byte may go unnoticed.
            if (pos < header || pos >= footer) {
                EXPECT_TRUE(failed) << pos << " " << int(value) << ": " << got;
            }
            if (failed)
                continue;
            // Checks that the entries are a subsequence of what was written, by searching from
            // just after the last match. With 2, 1 written, "2", "1" and "" pass, while "12" and
            // "22" run into the end and fail.
            auto next = written.begin();
            for (const ReflogEntry& entry : entries) {
                next = std::find(next, written.end(), entry);
                ASSERT_NE(next, written.end()) << pos << " " << int(value) << ": " << got;
                ++next;
            }
        }
    }
}

} // namespace

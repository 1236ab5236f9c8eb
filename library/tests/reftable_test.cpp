/*
 * Checks how a whole stack of reftable files is loaded and listed. Tests put raw bytes, built
 * tables or hand-encoded blocks into the fixture's reftable folder, then call read_table_list(),
 * which opens and validates the tables, or read_all_refs(), which also merges them into one list.
 * The same refs in different layouts must give the same list, and broken input an error. The last
 * test damages tables byte by byte and also runs single lookups.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "ReftableWriter.h"
#include "object_db/refs_db/reftable.h"
#include "object_db/refs_db/reftable_db.h"

namespace {

namespace fs = std::filesystem;
namespace rt = tarn::test::reftable;
using object_db::refs_db::RefRecord;
using object_db::refs_db::RefTarget;
using object_db::refs_db::SymbolicTarget;
using object_db::refs_db::reftable::read_all_refs;
using object_db::refs_db::reftable::read_table_list;

std::string hex(char digit) {
    return std::string(40, digit);
}

ObjectId id(char digit) {
    return *ObjectId::from_hex(hex(digit));
}

template <typename T> std::string error_text(const Result<T>& result) {
    return result ? std::string("<success>") : result.error().to_string();
}

class Reftable : public tarn::test::GitFixture {
protected:
    std::string dir() { return path("reftable"); }

    // Leaves tables.list alone, so callers write the list themselves. The temporary stream closes
    // at the end of the statement, before a test loads the table.
    void write_raw(const std::string& name, const std::string& bytes) {
        fs::create_directories(dir());
        std::ofstream(dir() + "/" + name, std::ios::binary) << bytes;
    }
    void write_list(const std::string& text) {
        fs::create_directories(dir());
        std::ofstream(dir() + "/tables.list", std::ios::binary) << text;
    }
    // One table with one raw ref block built from encoded records.
    void write_single_block(const std::string& records, const std::vector<uint64_t>& restarts = {},
                            int64_t length_adjust = 0) {
        // length_adjust is added to the length that the block header states, while the records
        // stay as they are.
        rt::TableBuilder builder({});
        builder.add_encoded_block('r', records, restarts, length_adjust);
        rt::write_stack(dir(), {{"t1.ref", builder.finish()}});
    }
};

// Three tables: the second deletes b and adds d, the third deletes d and adds b again.
std::vector<std::pair<std::string, std::string>> layered_stack(const rt::TableOptions& options) {
    rt::TableOptions first = options;
    first.min_update_index = first.max_update_index = 1;
    rt::TableOptions second = options;
    second.min_update_index = second.max_update_index = 2;
    rt::TableOptions third = options;
    third.min_update_index = third.max_update_index = 3;
    return {
        {"0x01-t1.ref",
         rt::write_table({rt::ref_symbolic("HEAD", "refs/heads/a"), rt::ref_id("refs/heads/a", hex('1')),
                          rt::ref_id("refs/heads/b", hex('1')), rt::ref_id("refs/heads/c", hex('1')),
                          rt::ref_id("refs/heads/e", hex('1')),
                          rt::ref_peeled("refs/tags/v1", hex('7'), hex('8'))},
                         {}, first)},
        {"0x02-t2.ref",
         rt::write_table({rt::ref_deletion("refs/heads/b"), rt::ref_id("refs/heads/c", hex('2')),
                          rt::ref_id("refs/heads/d", hex('2'))},
                         {}, second)},
        {"0x03-t3.ref",
         rt::write_table({rt::ref_deletion("refs/heads/d"), rt::ref_id("refs/heads/b", hex('3'))}, {},
                         third)},
    };
}

// b is written, deleted and written again, so it has id 3; d is added by the second table and
// deleted by the third, so it is absent. The tag shows its peeled id, 8, not 7. Comparing vectors
// also checks the order by name.
const std::vector<RefRecord> kLayeredResult = {
    {"HEAD", SymbolicTarget{"refs/heads/a"}},
    {"refs/heads/a", id('1')},
    {"refs/heads/b", id('3')},
    {"refs/heads/c", id('2')},
    {"refs/heads/e", id('1')},
    {"refs/tags/v1", id('8')},
};

TEST_F(Reftable, StackListingNewestTableDecidesAndDeletionsHide) {
    rt::write_stack(dir(), layered_stack({}));
    const auto refs = read_all_refs(dir());
    ASSERT_TRUE(refs) << refs.error().to_string();
    EXPECT_EQ(*refs, kLayeredResult);
}

TEST_F(Reftable, AlignedUnalignedIndexedAndVersion2TablesListTheSame) {
    struct Case {
        const char* label;
        rt::TableOptions options;
    };
    const std::vector<Case> cases = {
        {"unaligned, one record per block", {.refs_per_block = 1}},
        {"aligned with zero padding", {.block_size = 256, .restart_interval = 2, .refs_per_block = 2}},
        {"aligned, indexed",
         {.block_size = 128, .restart_interval = 1, .refs_per_block = 1, .ref_index = true}},
        {"version 2", {.version = 2, .refs_per_block = 3}},
        {"version 2 aligned", {.version = 2, .block_size = 200, .refs_per_block = 2}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir());
        rt::write_stack(dir(), layered_stack(c.options));
        const auto refs = read_all_refs(dir());
        ASSERT_TRUE(refs) << c.label << ": " << refs.error().to_string();
        EXPECT_EQ(*refs, kLayeredResult) << c.label;
    }
}

TEST_F(Reftable, ManyRecordsWithPrefixCompressionAcrossBlocks) {
    std::vector<rt::Ref> refs;
    std::vector<RefRecord> expected;
    for (int i = 0; i < 500; ++i) {
        const std::string name = fmt::format("refs/heads/feature/{:04}", i);
        const std::string digits = fmt::format("{:040x}", i + 1);
        refs.push_back(rt::ref_id(name, digits));
        expected.push_back({name, *ObjectId::from_hex(digits)});
    }
    // 500 refs at 100 per block make five blocks. Within a block a key is stored as the length it
    // shares with the previous key plus the rest: after 0017, the name ending in 0018 needs a
    // shared length of 22 and "8".
    rt::write_stack(
        dir(),
        {{"t.ref",
          rt::write_table(refs, {}, {.block_size = 4096, .restart_interval = 16, .refs_per_block = 100})}});
    const auto listed = read_all_refs(dir());
    ASSERT_TRUE(listed) << listed.error().to_string();
    EXPECT_EQ(*listed, expected);
}

TEST_F(Reftable, EmptyListsAreEmptyStacks) {
    // Blank lines are skipped, not taken as empty table names, and a stack without tables is valid
    // and has no refs.
    for (const std::string text : {"", "\n\n\n"}) {
        write_list(text);
        const auto refs = read_all_refs(dir());
        ASSERT_TRUE(refs) << refs.error().to_string();
        EXPECT_TRUE(refs->empty());
    }
}

TEST_F(Reftable, StackLoadFailures) {
    // Lines ending in CR LF name files that do not exist: the load retries and gives up.
    write_raw("t1.ref", rt::write_table({rt::ref_id("refs/heads/a", hex('1'))}, {}));
    // t1.ref itself exists, but the carriage return is kept as part of the name. A listed file
    // that is missing may mean that another process has just replaced the tables, hence the
    // retries.
    write_list("t1.ref\r\n");
    EXPECT_EQ(error_text(read_table_list(dir())),
              "reftable files disappeared after 5 retries (concurrent compaction?)");

    write_list("t1.ref\n\xff\xfe\n");
    const auto bad_utf8 = read_table_list(dir());
    ASSERT_FALSE(bad_utf8);
    EXPECT_EQ(bad_utf8.error().messages().front(), "read_table_list");

    fs::remove(dir() + "/tables.list");
    const auto missing = read_table_list(dir());
    ASSERT_FALSE(missing);
    const auto messages = missing.error().messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "read_table_list");
    EXPECT_EQ(messages[1], "read tables.list '" + dir() + "/tables.list'");
}

TEST_F(Reftable, TableNamesMustStayInsideTheReftableFolder) {
    // The same valid table is placed inside and outside the folder, so a refusal can come from the
    // name alone.
    const std::string table = rt::write_table({rt::ref_id("refs/heads/a", hex('1'))}, {});
    std::ofstream(path("outside.ref"), std::ios::binary) << table;
    write_raw("t1.ref", table);
    // Names must be bare file names: ./t1.ref is refused although it leads to a table that exists.
    // sub/t1.ref does not exist, yet it gives the name error and not the retry error.
    for (const std::string& name : std::vector<std::string>{"../outside.ref", path("outside.ref"),
                                                            "sub/t1.ref", "./t1.ref", "..", "."}) {
        write_list("t1.ref\n" + name + "\n");
        const auto stack = read_table_list(dir());
        ASSERT_FALSE(stack) << name;
        EXPECT_EQ(stack.error().messages().front(), "read_table_list") << name;
        EXPECT_NE(stack.error().to_string().find("is not a file of the reftable directory"),
                  std::string::npos)
            << stack.error().to_string();
    }
    write_list("t1.ref\n");
    EXPECT_TRUE(read_table_list(dir()));
}

TEST_F(Reftable, TableValidation) {
    const std::string good = rt::write_table({rt::ref_id("refs/heads/a", hex('1'))}, {});
    const std::string path = dir() + "/t1.ref";
    const auto load = [&](const std::string& bytes) {
        write_raw("t1.ref", bytes);
        write_list("t1.ref\n");
        return error_text(read_table_list(dir()));
    };
    const std::string context = "open table '" + path + "': ";
    // 100 bytes are refused for their size; 101 get as far as the signature, so the size check
    // comes first and its limit lies between the two.
    EXPECT_EQ(load(std::string(100, 'x')), context + "too small reftable size 100B '" + path + "'");
    EXPECT_EQ(load(std::string(101, 'x')), context + "incorrect header signature");
    std::string bad_version = good;
    bad_version[4] = 3;
    EXPECT_EQ(load(bad_version), context + "unsupported version 3");
    std::string bad_kind = good;
    // The first block starts right after the 24-byte header, and its first byte is the kind; 122
    // is the code of 'z'.
    bad_kind[24] = 'z';
    EXPECT_EQ(load(bad_kind), context + "unknown block kind 122");
    std::string bad_footer = good;
    // Byte 10 of the 68-byte footer lies in its 24-byte copy of the header. The real header stays
    // intact, so the comparison fails.
    bad_footer[bad_footer.size() - 68 + 10] ^= 1;
    EXPECT_EQ(load(bad_footer), context + "header must match the beginning of the footer");
    // The checksum covers every field of the footer after the header's copy, and itself.
    for (const size_t field : {24u, 48u, 56u, 67u}) {
        std::string damaged = good;
        damaged[good.size() - 68 + field] ^= 1;
        EXPECT_EQ(load(damaged), context + "footer checksum mismatch") << field;
    }

    // Goes through the builder, as a patched byte in a finished footer would stop at the checksum
    // before this field is looked at.
    rt::TableBuilder with_objects({});
    with_objects.add_block('r', rt::ref_records({rt::ref_id("refs/heads/a", hex('1'))}, 1));
    with_objects.set_obj_position(40, 0);
    EXPECT_EQ(load(with_objects.finish()), context + "object_id_len is 0");

    EXPECT_EQ(
        load(rt::write_table({rt::ref_id("refs/heads/a", hex('1'))}, {}, {.version = 2, .hash_id = "md5x"})),
        context + "invalid hash id");
    // A SHA-256 table is valid, but its ids cannot be read here.
    EXPECT_EQ(load(rt::write_table({rt::ref_symbolic("HEAD", "refs/heads/a")}, {},
                                   {.version = 2, .hash_id = "s256"})),
              "<success>");
    // tables.list still names t1.ref from the last load(). This table holds an id, which the
    // listing has to read.
    write_raw("t1.ref",
              rt::write_table({rt::ref_id("refs/heads/a", hex('1'))}, {}, {.version = 2, .hash_id = "s256"}));
    const auto sha256 = read_all_refs(dir());
    ASSERT_FALSE(sha256);
    EXPECT_NE(sha256.error().to_string().find("SHA-256"), std::string::npos);

    // create_directory() cannot take the place of an existing file, so the file goes first; load()
    // is not used, as it would write a regular file.
    fs::remove(path);
    fs::create_directory(path);
    write_list("t1.ref\n");
    EXPECT_EQ(error_text(read_table_list(dir())), context + "not a regular file");
}

TEST_F(Reftable, RecordErrors) {
    using rt::varint;
    const std::string name = "refs/heads/a";
    // A record up to the point where its value begins: nothing shared, a 12-byte name with value
    // type 1, update index 0. Cases add an id, or part of one.
    const std::string key = varint(0) + varint(name.size() << 3 | 1) + name + varint(0);
    struct Case {
        const char* label;
        std::string records;
        std::string message;
    };
    // The low three bits say what must follow: 1 means one id of 20 bytes, 2 two ids, 3 a length
    // and a target name. A prefix of 50 exceeds the previous key, which has 12 bytes. In the last
    // case the restart count comes right after the key; its zero byte must not be taken as an
    // update index.
    const std::vector<Case> cases = {
        {"suffix past the records", varint(0) + varint(200 << 3 | 1) + name,
         "suffix_len 200 exceeds remaining data"},
        {"prefix past the previous key",
         key + rt::id_bytes(hex('1')) + varint(50) + varint(1 << 3 | 1) + "b" + varint(0) +
             rt::id_bytes(hex('2')),
         "prefix_len 50 exceeds the previous key"},
        {"short id", key + std::string(10, 'x'), "not enough data for oid"},
        {"short id pair", varint(0) + varint(name.size() << 3 | 2) + name + varint(0) + std::string(30, 'x'),
         "not enough data for oid pair"},
        {"short symref", varint(0) + varint(name.size() << 3 | 3) + name + varint(0) + varint(40) + "refs/x",
         "not enough data for symref target"},
        {"unknown type", varint(0) + varint(name.size() << 3 | 5) + name + varint(0),
         "unknown ref value type 5"},
        {"update index past the end", varint(0) + varint(name.size() << 3 | 1) + name,
         "varint runs past the end of the block"},
    };
    for (const auto& c : cases) {
        write_single_block(c.records);
        const auto refs = read_all_refs(dir());
        EXPECT_EQ(error_text(refs), c.message) << c.label;
    }
}

TEST_F(Reftable, BlockErrors) {
    const auto encoded = [](const std::string& name) {
        return rt::varint(0) + rt::varint(name.size() << 3 | 1) + name + rt::varint(0) +
               rt::id_bytes(hex('1'));
    };
    // 5065 is 5000 plus the true length of 65. The length of the first block counts from the start
    // of the file: 24 bytes of file header, 4 of block header, 35 of record and 2 of restart
    // count.
    write_single_block(encoded("refs/heads/a"), {}, 5000);
    EXPECT_EQ(error_text(read_all_refs(dir())), "block length 5065 at 0 out of table");

    rt::TableBuilder builder({});
    builder.add_encoded_block('r', encoded("refs/heads/a"), {});
    // A second block of eight bytes: kind and length in four, two zero bytes, and a restart count
    // of 32. At three bytes each, the entries would need 96 bytes.
    builder.add_raw(std::string("r\0\0\x08", 4) + std::string("\0\0\0\x20", 4));
    rt::write_stack(dir(), {{"t1.ref", builder.finish()}});
    EXPECT_EQ(error_text(read_all_refs(dir())), "restart table of 32 entries does not fit the block");

    // The kind of the first block is checked when a table is opened; a bad kind in a later block,
    // here 'q' with code 113, is met by the listing.
    rt::TableBuilder unknown({});
    unknown.add_encoded_block('r', encoded("refs/heads/a"), {});
    unknown.add_raw("q\0\0\x10" + std::string(12, '\0'));
    rt::write_stack(dir(), {{"t1.ref", unknown.finish()}});
    EXPECT_EQ(error_text(read_all_refs(dir())), "unknown block kind 113");

    // A block header that begins less than four bytes before the footer.
    rt::TableBuilder cut({});
    cut.add_encoded_block('r', encoded("refs/heads/a"), {});
    cut.add_raw("r\0");
    rt::write_stack(dir(), {{"t1.ref", cut.finish()}});
    EXPECT_EQ(error_text(read_all_refs(dir())), "block header out of table");
}

// Every truncation and many single-byte changes of valid tables must end in an answer or an error, never a
// read outside the mapping. An unchanged byte gives the table's own answer, a changed one in the header or
// the footer an error; a listing never holds more references than were written, and a name that was never
// written is never found.
TEST_F(Reftable, DamagedTablesNeverReadOutOfBounds) {
    const std::vector<rt::Ref> refs = {
        rt::ref_symbolic("HEAD", "refs/heads/main"), rt::ref_id("refs/heads/main", hex('1')),
        rt::ref_id("refs/heads/topic", hex('2')), rt::ref_peeled("refs/tags/v1", hex('3'), hex('4'))};
    for (const rt::TableOptions& options :
         {rt::TableOptions{.restart_interval = 2, .refs_per_block = 2, .ref_index = true},
          rt::TableOptions{.version = 2, .block_size = 96, .refs_per_block = 1}}) {
        const std::string table = rt::write_table(refs, {}, options);
        // Version 2 adds a 4-byte hash id to the header, and the footer repeats the header, so
        // both grow by four.
        const size_t header = options.version == 2 ? 28 : 24;
        const size_t footer = table.size() - (options.version == 2 ? 72 : 68);
        write_raw("t1.ref", table);
        write_list("t1.ref\n");
        const auto undamaged = read_all_refs(dir());
        ASSERT_TRUE(undamaged) << undamaged.error().to_string();
        ASSERT_EQ(undamaged->size(), refs.size());
        for (size_t length = 0; length < table.size(); ++length) {
            write_raw("t1.ref", table.substr(0, length));
            write_list("t1.ref\n");
            // Below 100 bytes a table must be refused for its size; at greater lengths the call
            // just has to return.
            EXPECT_FALSE(read_all_refs(dir()).has_value() && length < 100);
        }
        write_list("t1.ref\n");
        for (size_t pos = 0; pos < table.size(); ++pos) {
            for (const unsigned char value : {0x00, 0x7F, 0xFF}) {
                std::string damaged = table;
                damaged[pos] = static_cast<char>(value);
                write_raw("t1.ref", damaged);
                const auto listed = read_all_refs(dir());
                if (damaged == table) {
                    ASSERT_TRUE(listed) << pos;
                    EXPECT_EQ(*listed, *undamaged) << pos;
                } else if (pos < header || pos >= footer) {
                    EXPECT_FALSE(listed) << pos << " " << int(value);
                }
                if (listed) {
                    // Ref blocks carry no checksum, so changed ids or names can pass as a valid
                    // listing; here just the count is bounded.
                    EXPECT_LE(listed->size(), refs.size()) << pos << " " << int(value);
                }
                // The view looks for a reftable folder below the given directory, so path(".")
                // leads to the same files as dir().
                object_db::refs_db::reftable::ReftableDb db(path("."), path("."));
                // Results are dropped: after damage these names may be found, missing or in error.
                for (const char* name : {"HEAD", "refs/heads/topic", "refs/tags/v1"})
                    (void)object_db::refs_db::reftable::lookup_ref(db, name);
                const auto missing = object_db::refs_db::reftable::lookup_ref(db, "refs/x");
                // An error is accepted too, as *missing is looked at just when the lookup
                // succeeded.
                EXPECT_FALSE(missing && *missing) << pos << " " << int(value);
            }
        }
    }
}

} // namespace

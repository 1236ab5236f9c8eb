/*
 * Writes stacks of reftable files into a test repository and checks what looking up one name, or
 * following symbolic refs from HEAD, gives back. Tests compose tables with the rt helpers, put
 * them on disk with write_stack(), oldest first, and query them through a ReftableDb view. Lookup
 * results are compared as the text from describe(). The later tests build blocks by hand to reach
 * the index depth limit and damaged records.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "ReftableWriter.h"
#include "object_db/object_db.h"
#include "object_db/refs_db/refs_db.h"
#include "object_db/refs_db/reftable_db.h"

namespace {

namespace fs = std::filesystem;
namespace rt = tarn::test::reftable;
using object_db::refs_db::RefTarget;
using object_db::refs_db::SymbolicTarget;
using object_db::refs_db::reftable::lookup_ref;
using object_db::refs_db::reftable::ReftableDb;

std::string hex(char digit) {
    return std::string(40, digit);
}

// The result of from_hex() is dereferenced unchecked, so digit must be a hex digit.
ObjectId id(char digit) {
    return *ObjectId::from_hex(hex(digit));
}

// Unwraps three layers from the outside in: the Result, the optional, the variant. The order
// matters, as each dereference relies on the test before it. A table that cannot be read thus
// gives "error: ...", while a name that no table holds gives "not found".
std::string describe(const Result<std::optional<RefTarget>>& result) {
    if (!result)
        return "error: " + result.error().to_string();
    if (!*result)
        return "not found";
    if (const auto* direct = std::get_if<ObjectId>(&**result))
        return direct->to_hex();
    return "-> " + std::get<SymbolicTarget>(**result).name;
}

class ReftableLookup : public tarn::test::GitFixture {
protected:
    std::string git_dir() { return path("repo.git"); }
    std::string table_dir() { return git_dir() + "/reftable"; }
    // Opens a new view for each call, with the same folder for both arguments, so a test can
    // rewrite the stack between two calls and see the new tables.
    std::string lookup(std::string_view name) {
        ReftableDb db(git_dir(), git_dir());
        return describe(lookup_ref(db, name));
    }
};

TEST_F(ReftableLookup, NewestTableDecides) {
    // The list runs from oldest to newest. For refs/heads/back the tables hold 1, a deletion and
    // 3, so 3 is the answer; the tag and HEAD must be found in t1.
    rt::write_stack(table_dir(),
                    {{"t1.ref", rt::write_table({rt::ref_id("refs/heads/gone", hex('1')),
                                                 rt::ref_id("refs/heads/back", hex('1')),
                                                 rt::ref_peeled("refs/tags/v1", hex('7'), hex('8')),
                                                 rt::ref_symbolic("HEAD", "refs/heads/back")},
                                                {})},
                     {"t2.ref", rt::write_table({rt::ref_deletion("refs/heads/gone"),
                                                 rt::ref_deletion("refs/heads/back")},
                                                {}, {.min_update_index = 2, .max_update_index = 2})},
                     {"t3.ref", rt::write_table({rt::ref_id("refs/heads/back", hex('3'))}, {},
                                                {.min_update_index = 3, .max_update_index = 3})}});
    // The deletion in t2 ends the search; falling through to t1 would bring back id 1.
    EXPECT_EQ(lookup("refs/heads/gone"), "not found");
    EXPECT_EQ(lookup("refs/heads/back"), hex('3'));
    EXPECT_EQ(lookup("refs/tags/v1"), hex('8')) << "peeled id";
    // lookup_ref() returns the symbolic target itself and does not follow it; resolve_ref() does
    // that.
    EXPECT_EQ(lookup("HEAD"), "-> refs/heads/back");
    EXPECT_EQ(lookup("refs/heads/missing"), "not found");
    EXPECT_EQ(lookup("refs/heads/bac"), "not found");
    EXPECT_EQ(lookup(""), "not found");
}

// Every name and the gaps between them are found (or not) in every layout: one or many blocks, aligned or
// not, with or without an index, with restart points every record or every few.
TEST_F(ReftableLookup, EveryLayoutFindsEveryName) {
    // Only even numbers are written, b000 to b118 with ids 1 to 60, so each odd number is a gap
    // next to a stored name.
    std::vector<rt::Ref> refs;
    for (int i = 0; i < 60; ++i)
        refs.push_back(rt::ref_id(fmt::format("refs/heads/b{:03}", i * 2), fmt::format("{:040x}", i + 1)));
    const std::vector<rt::TableOptions> layouts = {
        {},
        {.restart_interval = 1},
        {.restart_interval = 4, .refs_per_block = 7},
        {.restart_interval = 3, .refs_per_block = 5, .ref_index = true},
        {.block_size = 256, .restart_interval = 2, .refs_per_block = 6},
        {.version = 2, .block_size = 512, .restart_interval = 5, .refs_per_block = 9, .ref_index = true},
    };
    for (size_t layout = 0; layout < layouts.size(); ++layout) {
        fs::remove_all(table_dir());
        rt::write_stack(table_dir(), {{"t.ref", rt::write_table(refs, {}, layouts[layout])}});
        ReftableDb db(git_dir(), git_dir());
        for (int i = 0; i < 120; ++i) {
            const std::string name = fmt::format("refs/heads/b{:03}", i);
            // Reverses the numbering above: name b010 was written by the pass with i = 5 and got
            // id 6, which is 10 / 2 + 1.
            const std::string expected = i % 2 == 0 ? fmt::format("{:040x}", i / 2 + 1) : "not found";
            EXPECT_EQ(describe(lookup_ref(db, name)), expected) << "layout " << layout << " " << name;
        }
        EXPECT_EQ(describe(lookup_ref(db, "refs/heads/a")), "not found") << layout;
        EXPECT_EQ(describe(lookup_ref(db, "refs/heads/z")), "not found") << layout;
    }
}

TEST_F(ReftableLookup, LinkedWorktreeNamesUseTheWorktreeStack) {
    const std::string worktree = git_dir() + "/worktrees/wt";
    // Both stacks hold the same five names, with c in the shared stack and f in the worktree's, so
    // the digit shows which stack was read.
    rt::write_stack(
        table_dir(),
        {{"t.ref",
          rt::write_table({rt::ref_id("HEAD", hex('c')), rt::ref_id("ORIG_HEAD", hex('c')),
                           rt::ref_id("refs/bisect/bad", hex('c')), rt::ref_id("refs/bisectx", hex('c')),
                           rt::ref_id("refs/heads/main", hex('c'))},
                          {})}});
    rt::write_stack(
        worktree + "/reftable",
        {{"t.ref",
          rt::write_table({rt::ref_id("HEAD", hex('f')), rt::ref_id("ORIG_HEAD", hex('f')),
                           rt::ref_id("refs/bisect/bad", hex('f')), rt::ref_id("refs/bisectx", hex('f')),
                           rt::ref_id("refs/heads/main", hex('f'))},
                          {})}});
    ReftableDb linked(worktree, git_dir());
    EXPECT_TRUE(linked.separate());
    for (const char* name : {"HEAD", "ORIG_HEAD", "refs/bisect/bad"})
        EXPECT_EQ(describe(lookup_ref(linked, name)), hex('f')) << name;
    // refs/bisectx begins with the same letters as refs/bisect/ but lies outside that folder, so
    // it belongs to the shared stack. A prefix test without the slash would return f here.
    for (const char* name : {"refs/heads/main", "refs/bisectx"})
        EXPECT_EQ(describe(lookup_ref(linked, name)), hex('c')) << name;

    // Three spellings of one folder: plain, with a trailing slash, with a doubled slash inside. A
    // plain string comparison would take the last two for a linked worktree.
    for (const std::string& same :
         {git_dir(), git_dir() + "/", fs::path(git_dir()).parent_path().string() + "//repo.git"}) {
        ReftableDb main(same, git_dir());
        EXPECT_FALSE(main.separate()) << same;
        for (const char* name : {"HEAD", "refs/bisect/bad", "refs/heads/main"})
            EXPECT_EQ(describe(lookup_ref(main, name)), hex('c')) << name;
    }
}

TEST_F(ReftableLookup, SymbolicChainsResolveThroughFiveLookups) {
    // From HEAD the lookups are HEAD, r1, r2, r3 and r4, which is five and ends at an id. From s1
    // they are s1 to s5, and r4 would be the sixth.
    rt::write_stack(table_dir(),
                    {{"t.ref", rt::write_table({rt::ref_symbolic("HEAD", "refs/heads/r1"),
                                                rt::ref_symbolic("refs/heads/r1", "refs/heads/r2"),
                                                rt::ref_symbolic("refs/heads/r2", "refs/heads/r3"),
                                                rt::ref_symbolic("refs/heads/r3", "refs/heads/r4"),
                                                rt::ref_id("refs/heads/r4", hex('4')),
                                                rt::ref_symbolic("refs/heads/s1", "refs/heads/s2"),
                                                rt::ref_symbolic("refs/heads/s2", "refs/heads/s3"),
                                                rt::ref_symbolic("refs/heads/s3", "refs/heads/s4"),
                                                rt::ref_symbolic("refs/heads/s4", "refs/heads/s5"),
                                                rt::ref_symbolic("refs/heads/s5", "refs/heads/r4")},
                                               {})}});
    ReftableDb db(git_dir(), git_dir());
    const auto resolved = object_db::refs_db::reftable::resolve_ref(db, "HEAD", 5);
    ASSERT_TRUE(resolved) << resolved.error().to_string();
    EXPECT_EQ(*resolved, id('4'));
    const auto too_long = object_db::refs_db::reftable::resolve_ref(db, "refs/heads/s1", 5);
    // Running out of lookups is a success that holds no id, not an error, so the Result and the
    // optional are checked apart.
    ASSERT_TRUE(too_long);
    EXPECT_FALSE(*too_long);

    const RepoPath paths{path("repo"), git_dir(), std::nullopt};
    // A HEAD file beside the reftable folder is not consulted.
    std::ofstream(git_dir() + "/HEAD") << "ref: refs/heads/elsewhere\n";
    const auto head = object_db::refs_db::resolve_head(paths);
    ASSERT_TRUE(head) << head.error().to_string();
    EXPECT_EQ(*head, id('4'));
}

TEST_F(ReftableLookup, UnreadableStoreIsAnErrorNotAnUnbornBranch) {
    const std::string worktree = git_dir() + "/worktrees/wt";
    rt::write_stack(table_dir(),
                    {{"t.ref", rt::write_table({rt::ref_symbolic("HEAD", "refs/heads/main")}, {})}});
    // The folder exists but holds no tables.list, so the worktree's stack cannot be loaded. HEAD
    // must not be taken from the shared stack instead, although that one is readable.
    fs::create_directories(worktree + "/reftable");
    const RepoPath linked{path("wt"), git_dir(), worktree};
    const auto head = object_db::refs_db::resolve_head(linked);
    ASSERT_FALSE(head);
    EXPECT_NE(head.error().to_string().find("read tables.list '" + worktree + "/reftable/tables.list'"),
              std::string::npos)
        << head.error().to_string();

    // An unborn branch is not an error.
    const auto unborn = object_db::refs_db::resolve_head(RepoPath{path("repo"), git_dir(), std::nullopt});
    ASSERT_TRUE(unborn) << unborn.error().to_string();
    EXPECT_FALSE(*unborn);

    // The failed load is not kept: once the stack exists, the same view answers.
    ReftableDb db(worktree, git_dir());
    EXPECT_NE(describe(lookup_ref(db, "HEAD")).find("error: read_table_list"), std::string::npos);
    rt::write_stack(worktree + "/reftable", {{"t.ref", rt::write_table({rt::ref_id("HEAD", hex('5'))}, {})}});
    EXPECT_EQ(describe(lookup_ref(db, "HEAD")), hex('5'));
}

// Index blocks chained n deep above one ref block; the footer names the top one.
std::string nested_index_table(int levels) {
    rt::TableBuilder builder({});
    // add_block() returns the position of the new block, which the next level then points at. With
    // two levels the order is ref block, index over it, index over that index.
    uint64_t child = builder.add_block('r', rt::ref_records({rt::ref_id("refs/heads/main", hex('1'))}, 1));
    for (int level = 0; level < levels; ++level)
        child = builder.add_block('i', {rt::index_record("refs/heads/main", child)});
    builder.set_ref_index_position(child);
    return builder.finish();
}

TEST_F(ReftableLookup, IndexDepthAndIndexTargets) {
    const std::string path = table_dir() + "/t.ref";
    rt::write_stack(table_dir(), {{"t.ref", nested_index_table(8)}});
    EXPECT_EQ(lookup("refs/heads/main"), hex('1')) << "eight levels: the top one and seven below it";
    rt::write_stack(table_dir(), {{"t.ref", nested_index_table(9)}});
    EXPECT_EQ(lookup("refs/heads/main"),
              "error: look 'refs/heads/main' up in '" + path + "': reftable index deeper than 8 levels");

    rt::TableBuilder builder({});
    builder.add_block('r', rt::ref_records({rt::ref_id("refs/heads/main", hex('1'))}, 1));
    // The index record made from this position leads to a log block instead of a ref or index
    // block. The message quotes the position of the index, not of the log.
    const uint64_t log = builder.add_log_block(
        rt::log_records({{.name = "refs/heads/main", .old_id = hex('0'), .new_id = hex('1')}}));
    const uint64_t index = builder.add_block('i', {rt::index_record("refs/heads/main", log)});
    builder.set_ref_index_position(index);
    builder.set_log_position(log);
    rt::write_stack(table_dir(), {{"t.ref", builder.finish()}});
    EXPECT_EQ(lookup("refs/heads/main"),
              fmt::format("error: look 'refs/heads/main' up in '{}': reftable index at {} "
                          "points at a non-block",
                          path, index));

    // An index record whose child position runs past the block.
    rt::TableBuilder cut({});
    cut.add_block('r', rt::ref_records({rt::ref_id("refs/heads/main", hex('1'))}, 1));
    // Prefix length 0, then 15 << 3 for a 15-byte suffix with type 0, then the name. In 0x80 the
    // high bit says that another byte follows, but the records end there.
    const uint64_t bad_index =
        cut.add_encoded_block('i', rt::varint(0) + rt::varint(15 << 3) + "refs/heads/main" + "\x80", {});
    cut.set_ref_index_position(bad_index);
    rt::write_stack(table_dir(), {{"t.ref", cut.finish()}});
    EXPECT_EQ(lookup("refs/heads/main"),
              "error: look 'refs/heads/main' up in '" + path + "': varint runs past the end of the block");
}

TEST_F(ReftableLookup, RestartOffsetsAreChecked) {
    // A valid record of 38 bytes: two length bytes, 15 of name, one for the update index and 20 of
    // id. Offset 200 lies beyond it, so just the restart entry is at fault.
    const std::string records =
        rt::varint(0) + rt::varint(15 << 3 | 1) + "refs/heads/main" + rt::varint(0) + rt::id_bytes(hex('1'));
    rt::TableBuilder builder({});
    // The restart entry points past the records: decoding a key there fails.
    builder.add_encoded_block('r', records, {200});
    rt::write_stack(table_dir(), {{"t.ref", builder.finish()}});
    EXPECT_EQ(lookup("refs/heads/main").rfind("error: look 'refs/heads/main' up in", 0), 0u);
}

TEST_F(ReftableLookup, ErrorsInNewerTablesStopTheLookup) {
    std::string damaged = rt::write_table({rt::ref_id("refs/heads/main", hex('2'))}, {});
    // The 24-byte file header and the 4-byte block header put the first record at 28, where its
    // prefix length stands; byte 29 packs suffix length and type. 0x7F is 15 << 3 | 7, so the
    // length of 15 stays right and the type alone changes from 1.
    damaged[28 + 1] = 0x7F; // the key now claims value type 7
    rt::write_stack(table_dir(), {{"t1.ref", rt::write_table({rt::ref_id("refs/heads/main", hex('1'))}, {})},
                                  {"t2.ref", damaged}});
    // t1 holds a readable answer, but the newer table may have replaced it, so the error must be
    // returned instead. rfind() with position 0 tests for a prefix.
    EXPECT_EQ(lookup("refs/heads/main")
                  .rfind("error: look 'refs/heads/main' up in '" + table_dir() + "/t2.ref'", 0),
              0u)
        << lookup("refs/heads/main");
}

} // namespace

// Blob reads, commit records and tree listings through the C interface, against what git shows.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "bt_commit_test_support.h"

namespace {

using tarn::test::oid_from_hex;
using tarn::test::oid_to_hex;
using tarn::test::RepoRecord;

// Checks blob, commit and tree reads against objects built in a newly initialised repository,
// often by comparing the result with the output of git itself. SetUp opens one repository record
// and one commit store for the test. Commit reads take handles, so their ids pass through the
// store first, while blob and tree reads take the id directly. hash_object can also write
// malformed commits, which the failure tests need. Results of successful calls are C structs,
// released with the matching free function once their contents have been compared or copied.
class ObjectEntries : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        record = std::make_unique<RepoRecord>(repo);
        store = bt_commit_store_new(record->git_dir.c_str());
    }
    // The store is a plain C struct and has to be freed by hand. The repository record goes later,
    // when its unique_ptr is destroyed together with the fixture object.
    void TearDown() override {
        bt_commit_store_free(&store);
        GitFixture::TearDown();
    }

    // rev-parse ends its output with a line feed; keeping 40 characters leaves just the hex id.
    std::string rev(const std::string& name) { return git(repo, {"rev-parse", name}).substr(0, 40); }

    // Writes an object as given, without git's checks of its format.
    std::string hash_object(const std::string& type, const std::string& content) {
        const auto result =
            tarn::test::run_process({"git", "hash-object", "-w", "--literally", "-t", type, "--stdin"}, repo,
                                    git_environment(), content);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns a string.
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out.substr(0, 40);
    }

    // The id need not belong to an existing object: the commit test obtains a handle for a missing
    // one this way.
    OidHandle handle_of(const std::string& id) {
        const BtOid oid = oid_from_hex(id);
        return bt_commit_store_get_handle(&store, &oid);
    }

    // On success the caller owns what the blob holds and must pass it to bt_blob_free.
    BtResult read_blob(const std::string& id, uint64_t max_size, BtBlob& blob) {
        const BtOid oid = oid_from_hex(id);
        return bt_blob_read(record->get(), &oid, max_size, &blob);
    }

    std::string repo;
    std::unique_ptr<RepoRecord> record;
    BtCommitStore store{};
};

TEST_F(ObjectEntries, BlobReadsGiveTheSizeAndAsMuchContentAsAskedFor) {
    const std::string ten = hash_object("blob", "0123456789");
    const std::string empty = hash_object("blob", "");
    struct Case {
        std::string id;
        uint64_t max_size;
        uint64_t size;
        std::string data; // what the caller may read
        bool has_data;
    };
    // size is the full object size even when the content is cut: with max_size 4 the ten-byte blob
    // reports 10 and yields "0123". A max_size of 0 asks for the size alone and leaves data null.
    // An empty blob read with a nonzero limit gives a non-null pointer with length 0, so null
    // means "not asked for", not "empty".
    const std::vector<Case> cases = {
        {ten, 0, 10, "", false},         {ten, 4, 10, "0123", true}, {ten, INT64_MAX, 10, "0123456789", true},
        {empty, INT64_MAX, 0, "", true}, {empty, 0, 0, "", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.max_size);
        BtBlob blob{};
        ASSERT_EQ(read_blob(test.id, test.max_size, blob), BT_RESULT_SUCCESS)
            << tarn::test::take_last_error();
        EXPECT_EQ(blob.size, test.size);
        EXPECT_EQ(blob.data != nullptr, test.has_data);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.data), blob.data_len), test.data);
        bt_blob_free(&blob);
    }

    // A file of the work tree, as git reads it back.
    std::string binary(70000, '\0');
    // Since 7 and 256 share no factor, each run of 256 bytes holds every byte value once, zero and
    // line feed included. Code that stops at a zero byte or alters line ends would fail the
    // comparison.
    for (size_t index = 0; index < binary.size(); ++index)
        binary[index] = static_cast<char>(index * 7 % 256);
    write_file(repo + "/data.bin", binary);
    git(repo, {"add", "data.bin"});
    BtBlob blob{};
    // ":data.bin" names the staged entry, so adding the file is enough and no commit is needed.
    ASSERT_EQ(read_blob(rev(":data.bin"), INT64_MAX, blob), BT_RESULT_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.data), blob.data_len),
              git(repo, {"cat-file", "blob", ":data.bin"}));
    bt_blob_free(&blob);
}

TEST_F(ObjectEntries, BlobReadOfAMissingObjectOrOfACommit) {
    const std::string commit = commit_file(repo, "a.txt", "a\n", "a");
    BtBlob blob{};
    // A missing object has its own result code and leaves no error text, whereas an object of the
    // wrong type is a failure with a message.
    EXPECT_EQ(read_blob("00000000000000000000000000000000000000dd", INT64_MAX, blob), BT_RESULT_NOT_FOUND);
    EXPECT_EQ(tarn::test::take_last_error(), "");
    EXPECT_EQ(read_blob(commit, INT64_MAX, blob), BT_RESULT_FAILURE);
    EXPECT_EQ(tarn::test::take_last_error(), "object " + commit + " is not a blob");
    EXPECT_EQ(blob.data, nullptr);
}

TEST_F(ObjectEntries, CommitRecordsAgreeWithGit) {
    const std::string root = commit_file(repo, "a.txt", "a\n", "Subject line\n\nBody line");
    git(repo, {"checkout", "--quiet", "-b", "side"});
    const std::string side = commit_file(repo, "b.txt", "b\n", "side");
    git(repo, {"checkout", "--quiet", "main"});
    commit_file(repo, "c.txt", "c\n", "main");
    git(repo, {"merge", "--quiet", "--no-ff", "-m", "merge", "side"});
    const std::string merge = rev("HEAD");
    const std::string missing = "00000000000000000000000000000000000000ee";

    // The missing id sits between two real ones to show that records keep the order of the handles
    // and that an absent object does not shift or fail the others.
    const std::vector<OidHandle> handles = {handle_of(root), handle_of(missing), handle_of(merge)};
    BtCommitRecords records{};
    ASSERT_EQ(bt_commit_read(record->get(), handles.data(), handles.size(), &store, &records),
              BT_RESULT_SUCCESS)
        << tarn::test::take_last_error();
    ASSERT_EQ(records.records_len, 3u);

    const BtCommitRecord& first = records.records[0];
    EXPECT_EQ(first.found, 1);
    EXPECT_EQ(first.parents_len, 0u);
    // git log ends its line with a line feed that the record does not carry, so one is added
    // before comparing.
    EXPECT_EQ(std::string(first.author) + "\n", git(repo, {"log", "-1", "--format=%an <%ae>", root}));
    EXPECT_EQ(std::string(first.committer) + "\n", git(repo, {"log", "-1", "--format=%cn <%ce>", root}));
    EXPECT_EQ(first.author_time, std::stoll(git(repo, {"log", "-1", "--format=%at", root})));
    EXPECT_EQ(first.committer_time, std::stoll(git(repo, {"log", "-1", "--format=%ct", root})));
    EXPECT_EQ(std::string(first.message), "Subject line\n\nBody line");

    const BtCommitRecord& absent = records.records[1];
    EXPECT_EQ(absent.found, 0);
    EXPECT_EQ(absent.parents_len, 0u);
    // The text fields of an absent commit must be empty strings rather than null, since building a
    // std::string from a null pointer is undefined.
    EXPECT_EQ(std::string(absent.author) + absent.committer + absent.message, "");
    EXPECT_EQ(absent.author_time, 0);

    const BtCommitRecord& third = records.records[2];
    ASSERT_EQ(third.parents_len, 2u);
    // Parent order matters: the merge ran on main, so main's commit comes first and side second.
    EXPECT_EQ(oid_to_hex(third.parents[0]), rev("HEAD^1"));
    EXPECT_EQ(oid_to_hex(third.parents[1]), side);
    EXPECT_EQ(std::string(third.message), "merge");
    bt_commit_free(&records);
}

TEST_F(ObjectEntries, CommitRecordsOfUnusualObjects) {
    const std::string tree = hash_object("tree", "");
    const std::string header = "tree " + tree + "\n";
    // Two author lines: the first wins, giving time 100 and not 200. The gpgsig continuation lines
    // start with a space and must not be taken for headers or for the message. The +0100 offset
    // leaves the committer time at 300.
    const std::string doubled = hash_object(
        "commit", header +
                      "author First <first@example.com> 100 +0000\nauthor Second <second@example.com> 200 "
                      "+0000\ncommitter C <c@example.com> 300 +0100\ngpgsig -----BEGIN-----\n line\n "
                      "-----END-----\n\nmessage\n\n");
    const std::string authorless =
        hash_object("commit", header + "committer C <c@example.com> 300 +0000\n\nm\n");
    // The byte f6 is not valid UTF-8 here and the commit has no encoding header. The record is
    // expected to hold the Latin-1 reading as UTF-8, c3 b6.
    const std::string latin1 =
        hash_object("commit", header + "author J\xf6rg <j@example.com> 1 +0000\ncommitter "
                                       "C <c@example.com> 2 +0000\n\nSch\xf6n\n");
    const std::vector<OidHandle> handles = {handle_of(doubled), handle_of(authorless), handle_of(latin1)};
    BtCommitRecords records{};
    ASSERT_EQ(bt_commit_read(record->get(), handles.data(), handles.size(), &store, &records),
              BT_RESULT_SUCCESS)
        << tarn::test::take_last_error();
    ASSERT_EQ(records.records_len, 3u);
    // The std::string on one side makes this compare contents; two char pointers would compare
    // addresses.
    EXPECT_EQ(records.records[0].author, std::string("First <first@example.com>"));
    EXPECT_EQ(records.records[0].author_time, 100);
    EXPECT_EQ(records.records[0].committer_time, 300);
    // Only one final line feed goes.
    EXPECT_EQ(records.records[0].message, std::string("message\n"));
    EXPECT_EQ(records.records[1].author, std::string(""));
    EXPECT_EQ(records.records[1].message, std::string("m"));
    EXPECT_EQ(records.records[2].author, std::string("J\xc3\xb6rg <j@example.com>"));
    EXPECT_EQ(records.records[2].message, std::string("Sch\xc3\xb6n"));
    bt_commit_free(&records);
}

TEST_F(ObjectEntries, CommitReadFailures) {
    const std::string tree = hash_object("tree", "");
    struct Case {
        std::string content;
        std::string message_start;
    };
    // The first commit starts with a parent line where the tree line must be; the second ends
    // after its headers with no blank line to begin a message.
    const std::vector<Case> cases = {
        {"parent " + tree + "\n\nm\n", "find tree header:"},
        {"tree " + tree + "\ncommitter C <c@example.com> 1 +0000\n", "find commit message separator:"},
    };
    for (const Case& test : cases) {
        const std::string id = hash_object("commit", test.content);
        const OidHandle handle = handle_of(id);
        BtCommitRecords records{};
        EXPECT_EQ(bt_commit_read(record->get(), &handle, 1, &store, &records), BT_RESULT_FAILURE);
        EXPECT_TRUE(
            tarn::test::take_last_error().starts_with("parse commit " + id + ": " + test.message_start));
        EXPECT_EQ(records.records, nullptr);
    }
    // A handle the store never gave out fails the whole call, unlike a known handle of a missing
    // object, which yields a record with found 0.
    const OidHandle unknown = 4000;
    BtCommitRecords records{};
    EXPECT_EQ(bt_commit_read(record->get(), &unknown, 1, &store, &records), BT_RESULT_FAILURE);
    EXPECT_EQ(tarn::test::take_last_error(), "unknown oid handle 4000");
}

TEST_F(ObjectEntries, TreeListingsAgreeWithLsTree) {
    write_file(repo + "/file.txt", "text\n");
    write_file(repo + "/tool.sh", "#!/bin/sh\n");
    write_file(repo + "/dir/inner.txt", "inner\n");
    // The owner's execute bit is what makes git record mode 100755 instead of 100644.
    std::filesystem::permissions(repo + "/tool.sh", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_symlink("file.txt", repo + "/link");
    git(repo, {"add", "."});
    // A submodule entry needs only a mode and an id in the index, so the commit it names does not
    // have to exist.
    git(repo,
        {"update-index", "--add", "--cacheinfo", "160000,1111111111111111111111111111111111111111,sub"});
    git(repo, {"commit", "--quiet", "-m", "all kinds"});
    git(repo, {"tag", "-a", "-m", "tagged", "v1"});

    const auto expected = [&](const std::string& name) {
        std::vector<std::string> lines;
        std::istringstream stream(git(repo, {"ls-tree", name}));
        std::string line;
        while (std::getline(stream, line))
            lines.push_back(line);
        return lines;
    };
    const auto listed = [&](const std::string& id) {
        const BtOid oid = oid_from_hex(id);
        BtTreeEntries entries{};
        EXPECT_EQ(bt_tree_list(record->get(), &oid, &entries), BT_RESULT_SUCCESS)
            << tarn::test::take_last_error();
        std::vector<std::string> lines;
        for (uint64_t index = 0; index < entries.entries_len; ++index) {
            const BtTreeEntry& entry = entries.entries[index];
            // The type word is derived from the mode: files, executables and symlinks (0120000)
            // all count as blobs.
            const char* type = entry.mode == 040000 ? "tree" : entry.mode == 0160000 ? "commit" : "blob";
            // ls-tree prints six octal digits, so the directory mode 40000 has to be padded to
            // 040000.
            lines.push_back(
                fmt::format("{:06o} {} {}\t{}", entry.mode, type, oid_to_hex(entry.oid), entry.name));
        }
        bt_tree_entries_free(&entries);
        return lines;
    };
    // The same root listing is expected from a commit, from its tree and from an annotated tag,
    // which leads through the commit to the tree.
    EXPECT_EQ(listed(rev("HEAD")), expected("HEAD"));
    EXPECT_EQ(listed(rev("HEAD^{tree}")), expected("HEAD"));
    EXPECT_EQ(listed(rev("v1")), expected("HEAD"));
    EXPECT_EQ(listed(rev("HEAD:dir")), expected("HEAD:dir"));
    // dir, file.txt, link, sub and tool.sh. The count keeps the comparisons above from passing on
    // two empty lists.
    EXPECT_EQ(expected("HEAD").size(), 5u);

    const BtOid blob = oid_from_hex(rev("HEAD:file.txt"));
    BtTreeEntries entries{};
    EXPECT_EQ(bt_tree_list(record->get(), &blob, &entries), BT_RESULT_FAILURE);
    EXPECT_TRUE(tarn::test::take_last_error().starts_with("get tree " + oid_to_hex(blob) + ": "));
}

} // namespace

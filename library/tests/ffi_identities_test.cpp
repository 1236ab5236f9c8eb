// Commit headers with mapped identities through the C interface, against git log under a .mailmap.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bt.h"
#include "bt_commit_test_support.h"
#include "varied_history.h"

namespace {

using tarn::test::oid_from_hex;
using tarn::test::RepoRecord;

// The final newline does not produce an empty last line, and NUL bytes inside a line are kept,
// which the fields separated by NUL depend on.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Holds copies only, so it stays valid after the C record is freed. lines, indices and errors run
// parallel to the handles passed in; identities is the shared table that indices points into.
struct Collected {
    BtResult code = BT_RESULT_FAILURE;
    std::vector<std::string> lines; // "name NUL e-mail NUL time NUL summary", " [body]" when it has one
    std::vector<uint64_t> indices;
    std::vector<std::string> identities; // "name NUL e-mail"
    std::vector<std::string> errors;     // per header, empty when it was read
};

class IdentityEntries : public tarn::test::VariedHistoryFixture {
protected:
    // The store is opened on the git directory that the record gives, so the record has to be made
    // first.
    void SetUp() override {
        VariedHistoryFixture::SetUp();
        repo = init_repository();
        record = std::make_unique<RepoRecord>(repo);
        store = bt_commit_store_new(record->git_dir.c_str());
    }
    void TearDown() override {
        bt_commit_store_free(&store);
        VariedHistoryFixture::TearDown();
    }

    // Keeps the order of the ids, which the tests rely on when they match results by position.
    // Handles belong to this store, so collect must pass the same one. An id needs no existing
    // commit to get a handle.
    std::vector<OidHandle> handles_of(const std::vector<std::string>& ids) {
        std::vector<OidHandle> handles;
        for (const std::string& id : ids) {
            const BtOid oid = oid_from_hex(id);
            handles.push_back(bt_commit_store_get_handle(&store, &oid));
        }
        return handles;
    }

    Collected collect(const std::vector<OidHandle>& handles) {
        Collected result;
        BtCommitHeaders headers{};
        result.code = bt_identities_collect(record->get(), handles.data(), handles.size(), &store, &headers);
        // After a failure only the code is meaningful, so headers is neither read nor freed.
        if (result.code != BT_RESULT_SUCCESS)
            return result;
        // The table is copied first because the headers below refer to it by index. '\0' is added
        // as a char: as a string literal it would be empty and add nothing.
        for (uint64_t index = 0; index < headers.identities_len; ++index)
            result.identities.push_back(std::string(headers.identities[index].name) + '\0' +
                                        headers.identities[index].email);
        for (uint64_t index = 0; index < headers.headers_len; ++index) {
            const BtCommitHeader& header = headers.headers[index];
            result.indices.push_back(header.identity);
            EXPECT_LT(header.identity, headers.identities_len);
            // An index outside the table has already been reported by the check above; the "?"
            // only keeps this line from reading past the end.
            const std::string author =
                header.identity < result.identities.size() ? result.identities[header.identity] : "?";
            result.lines.push_back(author + '\0' + std::to_string(header.author_time) + '\0' +
                                   header.summary + (header.has_body ? " [body]" : ""));
            result.errors.push_back(header.error ? header.error : "");
        }
        // Everything has been copied by now; the strings in headers must not be used after this.
        bt_identities_free(&headers);
        return result;
    }

    // What git log shows of every commit of HEAD, newest first.
    std::vector<std::string> git_lines() {
        std::vector<std::string> lines;
        // %aN and %aE apply the .mailmap. Fields end in NUL, byte 1 stands before the body and
        // byte 2 ends the entry, so summaries and bodies of several lines can be split without
        // doubt.
        std::istringstream log(git(repo, {"log", "--format=%aN%x00%aE%x00%at%x00%s%x01%b%x02"}));
        std::string entry;
        while (std::getline(log, entry, '\x02')) {
            // git log puts a newline between entries, so after the split at byte 2 it stands at
            // the front of the next one. The piece after the last entry is just that newline and
            // is skipped once it has been removed.
            if (!entry.empty() && entry.front() == '\n')
                entry.erase(0, 1);
            if (entry.empty())
                continue;
            const size_t body = entry.find('\x01');
            // A body of white space alone counts as none, and the C interface's has_body has to
            // agree with that.
            const bool has_body = entry.find_first_not_of(" \t\r\n", body + 1) != std::string::npos;
            lines.push_back(entry.substr(0, body) + (has_body ? " [body]" : ""));
        }
        return lines;
    }

    std::string repo;
    std::unique_ptr<RepoRecord> record;
    BtCommitStore store{};
};

TEST_F(IdentityEntries, HeadersAgreeWithGitLogWithAndWithoutAMailmap) {
    std::vector<std::string> ids = import_varied(repo, 120);
    // git log gives the newest commit first, and the results are compared line by line, so the
    // handles must be in the same order.
    std::reverse(ids.begin(), ids.end());
    const std::vector<OidHandle> handles = handles_of(ids);
    // Both rounds use the same store and handles, so the .mailmap written in the second must take
    // effect on commits that were already read.
    for (const bool mailmap : {false, true}) {
        SCOPED_TRACE(mailmap ? "with .mailmap" : "without .mailmap");
        if (mailmap)
            write_file(repo + "/.mailmap", tarn::test::kVariedMailmap +
                                               "Ada Author <ada@example.com> ada <ADA@old.example.com>\n");
        const Collected collected = collect(handles);
        ASSERT_EQ(collected.code, BT_RESULT_SUCCESS) << tarn::test::take_last_error();
        EXPECT_EQ(collected.lines, git_lines());
        // The table holds each author once, and headers by one author share its index.
        const std::set<std::string> distinct(collected.identities.begin(), collected.identities.end());
        // Entries that occur twice would make the set smaller than the table.
        EXPECT_EQ(distinct.size(), collected.identities.size());
        for (size_t first = 0; first < handles.size(); ++first)
            for (size_t second = first + 1; second < handles.size(); ++second)
                if (collected.identities[collected.indices[first]] ==
                    collected.identities[collected.indices[second]]) {
                    ASSERT_EQ(collected.indices[first], collected.indices[second]);
                }
        // As many authors as git shows: under the mailmap, Ada's old address and name are her current ones.
        std::set<std::string> git_authors;
        // Cuts at the second NUL: the inner find gives the one after the name, the outer the one
        // after the e-mail, and time and summary fall away.
        for (const std::string& line : git_lines())
            git_authors.insert(line.substr(0, line.find('\0', line.find('\0') + 1)));
        EXPECT_EQ(collected.identities.size(), git_authors.size());
        // The mailmap folds one of the eight authors into another. The fixed numbers make sure
        // that it really had an effect, which equal counts alone would not show.
        EXPECT_EQ(git_authors.size(), mailmap ? 7u : 8u);
    }
}

// Author lines as odd tools write them, under mailmaps of every form: the names and addresses are those
// of git log, which splits at the first "<" and the first ">" after it.
TEST_F(IdentityEntries, OddAuthorsUnderMailmapsAgreeWithGitLog) {
    // All commits below share this tree, since only their author lines matter.
    const std::string tree = lines_of(git(repo, {"write-tree"})).at(0);
    std::vector<std::string> ids;
    for (const std::string author :
         {"<Yu> <foo@x>", "A B  <a@b>", "A\t<a@b>", " Lead <lead@x>", "Name <a@b> trailing>", "<>",
          "Name <a<b>", "Name<a@b>", "Commit Name <commit@e>", "commit name <COMMIT@e>", "Other <commit@e>",
          "Upper <YU>"}) {
        // The commit text is written by hand because git commit would tidy up such authors, and
        // --literally stores the object without checking its format.
        const tarn::test::ProcessOutput written = tarn::test::run_process(
            {"git", "hash-object", "-t", "commit", "-w", "--literally", "--stdin"}, repo, git_environment(),
            "tree " + tree + "\nauthor " + author + " 1 +0000\ncommitter C <c@c> 1 +0000\n\nm\n");
        ASSERT_EQ(written.exit_code, 0) << written.err;
        ids.push_back(lines_of(written.out).at(0));
    }
    const std::vector<OidHandle> handles = handles_of(ids);
    // Lists just the given commits in the order of the arguments. All have the same time and no
    // parents, so any sorting would make the match by position unreliable.
    std::vector<std::string> args = {"log", "--no-walk=unsorted", "--format=%aN%x00%aE"};
    args.insert(args.end(), ids.begin(), ids.end());
    // The forms differ in what they match. "Commit Name <commit@e>" needs both name and address,
    // ignoring case, so "commit name <COMMIT@e>" matches and "Other <commit@e>" does not. When
    // "Simple <commit@e>" is added, it catches Other by its address alone.
    for (const std::string mailmap : {"", "<proper@e> Commit Name <commit@e>\n",
                                      "Proper <proper@e> Commit Name <commit@e>\nSimple <commit@e>\n",
                                      "Y U <yu>\n<mail@yu> <Yu>\n", "<x@x> <>\n", "Ab <a@b>\n"}) {
        SCOPED_TRACE(mailmap);
        write_file(repo + "/.mailmap", mailmap);
        const Collected collected = collect(handles);
        ASSERT_EQ(collected.code, BT_RESULT_SUCCESS) << tarn::test::take_last_error();
        std::vector<std::string> ours;
        // Looked up through each header's index, which gives one author per commit; the table
        // alone has no repeats and would not line up with git's output.
        for (const uint64_t index : collected.indices)
            ours.push_back(collected.identities[index]);
        std::vector<std::string> theirs = lines_of(git(repo, args));
        for (std::string& line : theirs)
            line = line.substr(0, line.find('\0')) + '\0' + line.substr(line.find('\0') + 1);
        EXPECT_EQ(ours, theirs);
    }
}

TEST_F(IdentityEntries, EmptyPagesAndFailures) {
    const std::vector<std::string> ids = import_varied(repo, 3);
    // No handles is a success with an empty result, not an error.
    const Collected empty = collect({});
    ASSERT_EQ(empty.code, BT_RESULT_SUCCESS);
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_TRUE(empty.identities.empty());

    // A handle the store did not give out fails the whole call, even next to a valid one. A commit
    // that merely cannot be read is marked in its own entry instead.
    EXPECT_EQ(collect({handles_of(ids)[0], 777}).code, BT_RESULT_FAILURE);
    EXPECT_EQ(tarn::test::take_last_error(), "resolve oid handle 777");
}

// A page with a commit that cannot be read (missing, or its object corrupt) still answers for the others;
// the broken one carries its error and an empty header.
TEST_F(IdentityEntries, AnUnreadableCommitIsMarkedAndTheRestOfThePageRead) {
    commit_file(repo, "a.txt", "1", "first");
    const std::string corrupt = commit_file(repo, "a.txt", "2", "second");
    const std::string last = commit_file(repo, "a.txt", "3", "third");
    // Taken while the history is intact: git log has to walk through the second commit, which is
    // about to be damaged.
    const std::string newest = git_lines()[0];
    // A loose object lies in a folder named by the first two hex digits of its id, under the
    // remaining digits as its file name.
    const std::string object = repo + "/.git/objects/" + corrupt.substr(0, 2) + "/" + corrupt.substr(2);
    // git writes loose objects read-only, so without this the overwrite would fail for an ordinary
    // user.
    std::filesystem::permissions(object, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    write_file(object, "not a zlib stream");
    // A well-formed id without an object, so the failure comes from reading the commit and not
    // from parsing the id.
    const std::string missing = "00000000000000000000000000000000000000ff";

    const Collected collected = collect(handles_of({last, corrupt, missing}));
    ASSERT_EQ(collected.code, BT_RESULT_SUCCESS) << tarn::test::take_last_error();
    ASSERT_EQ(collected.lines.size(), 3u);
    EXPECT_EQ(collected.lines[0], newest);
    EXPECT_EQ(collected.errors[0], "");
    // Each error names the commit it is about, so a caller can tell the two broken entries apart.
    EXPECT_NE(collected.errors[1].find(corrupt), std::string::npos) << collected.errors[1];
    EXPECT_NE(collected.errors[2].find(missing), std::string::npos) << collected.errors[2];
    // Spells out an empty header in the form collect builds: empty name, NUL, empty e-mail, NUL,
    // time "0", NUL, empty summary. Its identity index must still point to a real table entry, one
    // with an empty name and address.
    for (size_t broken : {1u, 2u})
        EXPECT_EQ(collected.lines[broken], std::string(2, '\0') + "0" + '\0') << broken;
}

} // namespace

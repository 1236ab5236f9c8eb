// The stash list entry against git: `git stash list --format=%H%x00%gs` and each stash's first parent and
// mapped author as `git show` gives them.

#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "ffi_test_support.h"

namespace tarn::test {
namespace {

// One stash as a line: index, id, first parent, author, author time, summary.
std::string stash_line(uint32_t index, const std::string& id, const std::string& parent,
                       const std::string& name, const std::string& email, const std::string& time,
                       const std::string& summary) {
    return fmt::format("{} {} {} {} <{}> {} {}", index, id, parent, name, email, time, summary);
}

class StashEntryTest : public GitFixture {
protected:
    std::string repo;
    // Ids and first parents come back as handles into this store, so it has to stay alive until
    // library_stashes has turned them into hex.
    BtCommitStore store{};

    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        commit_file(repo, "a.txt", "one\n", "first");
        store = bt_commit_store_new(path("repo/.git").c_str());
    }
    void TearDown() override {
        bt_commit_store_free(&store);
        GitFixture::TearDown();
    }

    void run_script(const std::string& script) {
        // With set -e a failing step ends the script with a non-zero exit code; otherwise the code
        // of the last command alone would count.
        const ProcessOutput result =
            run_process({"bash", "-c", "set -e\n" + script}, repo, git_environment());
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }

    // The rendered stashes, and the size of the author table they point into, which shows whether
    // equal authors are stored once.
    struct Listing {
        std::vector<std::string> lines;
        uint64_t identities = 0;
    };

    Listing library_stashes() {
        OpenedRepository opened(repo);
        BtStashes stashes{};
        Listing listing;
        const BtResult code = bt_stashes_read(opened.get(), &store, &stashes);
        EXPECT_EQ(code, BT_RESULT_SUCCESS) << last_error();
        if (code != BT_RESULT_SUCCESS)
            return listing;
        for (uint64_t i = 0; i < stashes.stashes_len; ++i) {
            const BtStash& stash = stashes.stashes[i];
            EXPECT_LT(stash.author_index, stashes.identities_len);
            // Authors are kept apart from the stashes, which refer to them by index; several
            // stashes may share one entry.
            const BtIdentity& author = stashes.identities[stash.author_index];
            listing.lines.push_back(
                stash_line(stash.index, oid_hex(bt_commit_store_get_oid(&store, stash.oid_handle)),
                           oid_hex(bt_commit_store_get_oid(&store, stash.first_parent_handle)), author.name,
                           author.email, std::to_string(stash.author_time), stash.summary));
        }
        listing.identities = stashes.identities_len;
        // The lines hold copies of the strings by now, so the arrays can go while the listing is
        // returned.
        bt_stashes_free(&stashes);
        return listing;
    }

    // git's list, skipping the positions given (stashes whose commit is gone).
    std::vector<std::string> git_stashes(const std::vector<uint32_t>& gone = {}) {
        std::vector<std::string> lines;
        // Git prints the newest stash first, so a record's position is the n of stash@{n}. The NUL
        // between id and summary cannot occur in either of them.
        const std::vector<std::string> records =
            split(git(repo, {"stash", "list", "--format=%H%x00%gs"}), '\n');
        // The index also counts the positions passed over: with gone = {1} and three records the
        // lines are numbered 0 and 2.
        for (uint32_t index = 0; index < records.size(); ++index) {
            if (std::find(gone.begin(), gone.end(), index) != gone.end())
                continue;
            const std::vector<std::string> fields = split(records[index], '\0');
            // %aN and %aE apply the mailmap, unlike %an and %ae. %P gives all parents of the stash
            // commit separated by blanks, the first being the commit the stash was made on. The
            // newline that ends the output sticks to %at, hence the trimming below.
            const std::vector<std::string> details =
                split(git(repo, {"show", "-s", "--format=%P%x00%aN%x00%aE%x00%at", fields[0]}), '\0');
            lines.push_back(stash_line(index, fields[0], split(details[0], ' ')[0], details[1], details[2],
                                       trimmed(details[3]), fields[1]));
        }
        return lines;
    }

    // Three stashes, the oldest by an author that the mailmap renames, the other two by the fixture's.
    void make_stashes() {
        // Each stash puts a.txt back to its committed text, so the next printf has a change to
        // save. The empty commit moves HEAD, which gives the newest stash another first parent
        // than the two older ones.
        run_script(R"(
            printf 'old\n' > a.txt && GIT_AUTHOR_NAME='Old Name' GIT_AUTHOR_EMAIL=old@example.com git stash -q
            printf 'two\n' > a.txt && git stash push -q -m 'second stash'
            git commit -q --allow-empty -m 'moved on'
            printf 'three\n' > a.txt && git stash -q
        )");
        // Written after the stashes exist, so their commits still carry the old name and the new
        // one can come from the mailmap alone.
        write_file("repo/.mailmap", "New Name <new@example.com> <old@example.com>\n");
    }
};

TEST_F(StashEntryTest, NoStashesGiveEmptyLists) {
    const Listing listing = library_stashes();
    EXPECT_TRUE(listing.lines.empty());
    EXPECT_EQ(listing.identities, 0u);
}

TEST_F(StashEntryTest, StashesAgreeWithGitNewestFirst) {
    make_stashes();
    const Listing listing = library_stashes();
    EXPECT_EQ(listing.lines, git_stashes());
    ASSERT_EQ(listing.lines.size(), 3u);
    EXPECT_NE(listing.lines[2].find("New Name <new@example.com>"), std::string::npos) << listing.lines[2];
    // Three stashes but two identities: the two by the fixture's author share one entry.
    EXPECT_EQ(listing.identities, 2u);
}

TEST_F(StashEntryTest, StashWithoutItsCommitIsLeftOutButKeepsTheNumbering) {
    make_stashes();
    const std::string pruned = trimmed(git(repo, {"rev-parse", "stash@{1}"}));
    // A loose object lies under the first two hex digits of its id, with the rest as file name.
    // The commit goes away while its reflog entry stays, so the list still names it.
    ASSERT_EQ(::unlink(path("repo/.git/objects/" + pruned.substr(0, 2) + "/" + pruned.substr(2)).c_str()), 0);
    const Listing listing = library_stashes();
    ASSERT_EQ(listing.lines.size(), 2u);
    // The survivors keep the numbers 0 and 2, so that each still matches git's stash@{n}.
    EXPECT_TRUE(listing.lines[0].starts_with("0 "));
    EXPECT_TRUE(listing.lines[1].starts_with("2 "));
}

TEST_F(StashEntryTest, SummaryIsTheFirstParagraphOnOneLine) {
    // The doubled backslashes reach the inner printf as \n, which makes a message of two lines, a
    // blank line and a body.
    run_script(
        "printf 'x\n' > a.txt && git stash push -q -m \"$(printf 'line one\\nline two\\n\\nthe body')\"");
    const Listing listing = library_stashes();
    ASSERT_EQ(listing.lines.size(), 1u);
    // The two lines of the first paragraph are joined by a blank and the body is dropped. "On
    // main: " is what git puts before a message given with -m.
    EXPECT_TRUE(listing.lines[0].ends_with(" On main: line one line two")) << listing.lines[0];
}

TEST_F(StashEntryTest, BrokenEntriesFailUnderTheStashContext) {
    OpenedRepository opened(repo);
    const std::string outer = fmt::format("read stashes in '{}': ", opened.get()->git_dir);
    const std::string blob = trimmed(git(repo, {"rev-parse", "HEAD:a.txt"}));
    // Stashes are the reflog entries of refs/stash, so the ref needs a reflog, which git does not
    // create by itself for this name.
    git(repo, {"update-ref", "--create-reflog", "-m", "blob", "refs/stash", blob});
    BtStashes stashes{};
    EXPECT_EQ(bt_stashes_read(opened.get(), &store, &stashes), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with(outer + "read stash objects: read object " + blob)) << last_error();

    const std::string root_commit = trimmed(git(repo, {"commit-tree", "-m", "no parent", "HEAD^{tree}"}));
    git(repo, {"update-ref", "--create-reflog", "-m", "root", "refs/stash", root_commit});
    // The blob's entry has moved to position 1 behind the new commit; with it gone, the commit
    // without a parent is the sole entry and must cause the error.
    git(repo, {"reflog", "delete", "refs/stash@{1}"});
    EXPECT_EQ(bt_stashes_read(opened.get(), &store, &stashes), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with(outer + "parse stash " + root_commit +
                                         ": parse stash object. Failed to read parent:\ntree "))
        << last_error();
    // Two failed reads have left the zeroed output as it was, so there is nothing to free.
    EXPECT_EQ(stashes.stashes, nullptr);

    ASSERT_EQ(::rename(path("repo/.git/objects").c_str(), path("repo/.git/objects-gone").c_str()), 0);
    EXPECT_EQ(bt_stashes_read(opened.get(), &store, &stashes), BT_RESULT_FAILURE);
    // This error starts with its own text and not with the stash context held in outer.
    EXPECT_TRUE(last_error().starts_with(fmt::format("open object db at '{}'", opened.get()->git_dir)));
}

} // namespace
} // namespace tarn::test

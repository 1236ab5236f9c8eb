// The commit iterator's C entries, used as the commit list uses them: created from the references, then
// fetched page by page.

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bt.h"
#include "bt_commit_test_support.h"
#include "history_test_support.h"

namespace {

using tarn::test::BatchCommit;
using tarn::test::FakeCommit;
using tarn::test::oid_from_hex;
using tarn::test::RepoRecord;

std::vector<FakeCommit> linear_history(int count) {
    std::vector<FakeCommit> commits(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index) {
        commits[size_t(index)].branch = "main";
        commits[size_t(index)].time = 1700000000 + 60L * index;
        if (index == 0)
            commits[0].first_on_branch = true;
        else
            commits[size_t(index)].parents = {index - 1};
    }
    return commits;
}

struct Fetched {
    BtResult code = BT_RESULT_FAILURE;
    std::vector<BatchCommit> commits;
    std::vector<OidHandle> handles;
    uint8_t batch_has_more = 2;
    BtCommitIterator next{};
};

class CommitIteratorEntries : public tarn::test::HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        repo = init_repository();
        record = std::make_unique<RepoRecord>(repo);
        store = bt_commit_store_new(record->git_dir.c_str());
    }
    void TearDown() override {
        for (BtCommitIterator& iterator : iterators)
            bt_commit_iterator_free(&iterator);
        bt_commit_store_free(&store);
        HistoryFixture::TearDown();
    }

    // Every reference (tags peeled) and HEAD, as the application passes them.
    std::vector<BtOid> all_tips() {
        std::vector<BtOid> tips;
        std::istringstream lines(
            git(repo, {"for-each-ref", "--format=%(if)%(*objectname)%(then)%(*objectname)"
                                       "%(else)%(objectname)%(end)"}));
        std::string line;
        while (std::getline(lines, line))
            tips.push_back(oid_from_hex(line));
        const auto head = git_result(repo, {"rev-parse", "--verify", "-q", "HEAD"});
        if (head.exit_code == 0)
            tips.push_back(oid_from_hex(head.out));
        return tips;
    }

    // A new iterator, released at the end of the test.
    const BtCommitIterator& create(const std::vector<BtOid>& tips, bool reflogs = false,
                                   bool date_order = false) {
        BtCommitIterator iterator{};
        const BtResult code = bt_commit_iterator_new(record->get(), tips.data(), tips.size(), reflogs ? 1 : 0,
                                                     date_order ? 1 : 0, &store, nullptr, &iterator);
        EXPECT_EQ(code, BT_RESULT_SUCCESS) << tarn::test::take_last_error();
        iterators.push_back(iterator);
        return iterators.back();
    }

    Fetched fetch(const BtCommitIterator& iterator, uint64_t page_size, uint64_t min_pages = 1,
                  const std::vector<OidHandle>& wanted = {}, const BtCancellationToken* cancel = nullptr) {
        Fetched result;
        BtCommitBatch batch{};
        result.code = bt_commit_iterator_fetch(&iterator, page_size, min_pages, wanted.data(), wanted.size(),
                                               &store, cancel, &batch, &result.next);
        if (result.code != BT_RESULT_SUCCESS)
            return result;
        iterators.push_back(result.next);
        result.commits = tarn::test::batch_commits(batch, store);
        for (uint64_t index = 0; index < batch.starts_len; ++index)
            result.handles.push_back(batch.entries[batch.starts[index]]);
        result.batch_has_more = batch.has_more;
        bt_commit_batch_free(&batch);
        return result;
    }

    // A whole history as git lists it: every commit once, each after its children, with git's parents.
    void expect_as_git_sees_it(const Fetched& whole,
                               const std::map<std::string, std::vector<std::string>>& parents) {
        ASSERT_EQ(whole.code, BT_RESULT_SUCCESS) << tarn::test::take_last_error();
        EXPECT_EQ(whole.batch_has_more, 0);
        EXPECT_EQ(whole.next.has_more, 0);
        EXPECT_EQ(whole.next.iterated_count, parents.size());
        std::vector<std::string> order = tarn::test::batch_ids(whole.commits);
        EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), parents.size());
        tarn::test::expect_topological(order, parents);
        for (size_t index = 0; index < whole.commits.size(); ++index) {
            const BatchCommit& commit = whole.commits[index];
            ASSERT_TRUE(parents.contains(commit.id)) << commit.id;
            EXPECT_EQ(commit.parents, parents.at(commit.id)) << commit.id;
            // The batch's handles are the store's handles of the same ids.
            EXPECT_EQ(whole.handles[index], handle_of(commit.id));
        }
    }

    OidHandle handle_of(const std::string& id) {
        const BtOid oid = oid_from_hex(id);
        return bt_commit_store_get_handle(&store, &oid);
    }

    std::string repo;
    std::unique_ptr<RepoRecord> record;
    BtCommitStore store{};
    std::deque<BtCommitIterator> iterators; // a deque keeps references to its elements valid
};

TEST_F(CommitIteratorEntries, BatchesOfAnySizeGiveTheWholeHistoryAsGitSeesIt) {
    import_history(repo, tarn::test::random_history(300, 11));
    const std::map<std::string, std::vector<std::string>> parents = git_parents(repo, {"--all"});
    for (const bool date_order : {false, true}) {
        SCOPED_TRACE(date_order ? "date order" : "graph order");
        const auto before = std::chrono::system_clock::now();
        const BtCommitIterator& first = create(all_tips(), false, date_order);
        const int64_t created_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(before.time_since_epoch()).count();
        EXPECT_GE(first.timestamp, created_ms);
        EXPECT_LT(first.timestamp, created_ms + 60000);
        EXPECT_EQ(first.iterated_count, 0u);
        EXPECT_EQ(first.has_more, 1);

        const Fetched whole = fetch(first, 0);
        expect_as_git_sees_it(whole, parents);

        for (const uint64_t page_size : {1u, 7u, 64u, 300u, 1000u}) {
            SCOPED_TRACE(page_size);
            std::vector<BatchCommit> joined;
            const BtCommitIterator* current = &first;
            for (;;) {
                const Fetched page = fetch(*current, page_size);
                ASSERT_EQ(page.code, BT_RESULT_SUCCESS) << tarn::test::take_last_error();
                joined.insert(joined.end(), page.commits.begin(), page.commits.end());
                EXPECT_EQ(page.batch_has_more, page.next.has_more);
                EXPECT_EQ(page.next.iterated_count, joined.size());
                EXPECT_EQ(page.next.timestamp, first.timestamp);
                if (!page.next.has_more) {
                    EXPECT_LT(page.commits.size(), page_size);
                    break;
                }
                EXPECT_EQ(page.commits.size(), page_size);
                current = &iterators.back();
            }
            EXPECT_EQ(joined, whole.commits);
        }
    }
}

// Past a few tens of thousands of commits without a commit-graph the store reads the packs whole instead of
// following parents one commit after the other; the walk must not tell the difference.
TEST_F(CommitIteratorEntries, LongHistoriesWithoutACommitGraphAreReadThroughTheirPacks) {
    const std::vector<std::string> ids = import_history(repo, tarn::test::random_history(21000, 5));
    // Commits with long messages that differ a little, which a repack stores as deltas of each other.
    const auto line_of = [](std::string text) {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    };
    std::string tip = ids.back();
    const std::string tree = line_of(git(repo, {"rev-parse", ids.back() + "^{tree}"}));
    const auto commit_on = [&](const std::string& parent, int index) {
        const std::string message = std::string(3000, 'm') + std::to_string(index) + "\n";
        return line_of(git(repo, {"commit-tree", tree, "-p", parent, "-m", message}));
    };
    for (int index = 0; index < 20; ++index)
        tip = commit_on(tip, index);
    git(repo, {"update-ref", "refs/heads/long-messages", tip});
    git(repo, {"-c", "repack.writeBitmaps=false", "repack", "-a", "-d", "-f", "-q"});
    // The fixture holds what it is for: commits stored as deltas.
    size_t delta_commits = 0;
    for (const auto& entry : std::filesystem::directory_iterator(repo + "/.git/objects/pack")) {
        if (entry.path().extension() != ".idx")
            continue;
        std::istringstream lines(git(repo, {"verify-pack", "-v", entry.path().string()}));
        std::string line;
        while (std::getline(lines, line)) {
            const std::vector<std::string> words = tarn::test::split_words(line);
            if (words.size() == 7 && words[1] == "commit")
                ++delta_commits;
        }
    }
    EXPECT_GT(delta_commits, 0u);
    // Loose commits above the packed ones, and a merge of two branches among them.
    std::string loose = commit_on(tip, 100);
    loose = line_of(git(repo, {"commit-tree", tree, "-p", loose, "-p", ids[ids.size() - 2], "-m", "merge"}));
    git(repo, {"update-ref", "refs/heads/loose", loose});
    ASSERT_FALSE(std::filesystem::exists(repo + "/.git/objects/info/commit-graph"));

    const std::map<std::string, std::vector<std::string>> parents = git_parents(repo, {"--all"});
    for (const bool date_order : {false, true}) {
        SCOPED_TRACE(date_order ? "date order" : "graph order");
        // A fresh store each time, so that each order reads the packs itself.
        bt_commit_store_free(&store);
        store = bt_commit_store_new(record->git_dir.c_str());
        expect_as_git_sees_it(fetch(create(all_tips(), false, date_order), 0), parents);
    }
}

// Without a commit-graph, making the iterator reads the whole history; a canceled token stops it there.
TEST_F(CommitIteratorEntries, ACanceledTokenStopsTheReadOfTheHistory) {
    import_history(repo, tarn::test::random_history(300, 8));
    BtCancellationToken token = bt_cancellation_token_new();
    bt_cancellation_token_cancel(&token);
    const std::vector<BtOid> tips = all_tips();
    BtCommitIterator iterator{};
    EXPECT_EQ(
        bt_commit_iterator_new(record->get(), tips.data(), tips.size(), 0, 1, &store, &token, &iterator),
        BT_RESULT_CANCELED);
    EXPECT_TRUE(tarn::test::take_last_error().ends_with("canceled"));
    EXPECT_EQ(iterator.inner, nullptr);
    bt_cancellation_token_free(&token);
    // The store is left usable: the same walk without a token reads the history whole.
    expect_as_git_sees_it(fetch(create(tips, false, true), 0), git_parents(repo, {"--all"}));
}

TEST_F(CommitIteratorEntries, PagesEndWithHistory) {
    for (const int length : {7, 6}) {
        SCOPED_TRACE(length);
        const std::string tip = import_history(repo, linear_history(length)).back();
        const BtCommitIterator* current = &create({oid_from_hex(tip)});
        std::vector<size_t> sizes;
        std::vector<uint8_t> more;
        for (int fetches = 0; fetches < 5; ++fetches) {
            const Fetched page = fetch(*current, 3);
            ASSERT_EQ(page.code, BT_RESULT_SUCCESS);
            sizes.push_back(page.commits.size());
            more.push_back(page.next.has_more);
            current = &iterators.back();
            if (!page.next.has_more)
                break;
        }
        if (length == 7) {
            EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 1}));
            EXPECT_EQ(more, (std::vector<uint8_t>{1, 1, 0}));
        } else {
            EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 0}));
            EXPECT_EQ(more, (std::vector<uint8_t>{1, 1, 0}));
        }
        EXPECT_EQ(current->iterated_count, uint64_t(length));
        // An exhausted iterator keeps answering with nothing.
        const Fetched after = fetch(*current, 3);
        EXPECT_TRUE(after.commits.empty());
        EXPECT_EQ(after.next.has_more, 0);
        git(repo, {"update-ref", "-d", "refs/heads/main"});
    }
}

TEST_F(CommitIteratorEntries, WantedCommitsExtendTheBatchToAPageBoundary) {
    const std::vector<std::string> ids = import_history(repo, linear_history(400));
    // Position p (from 1) of the walk is commit 400 - p of the history.
    const auto at = [&](int position) { return handle_of(ids[size_t(400 - position)]); };
    const BtCommitIterator& iterator = create({oid_from_hex(ids.back())});
    struct Case {
        std::vector<OidHandle> wanted;
        uint64_t min_pages;
        size_t expected;
    };
    const BtOid unknown = oid_from_hex("00000000000000000000000000000000000000aa");
    const OidHandle unreachable = bt_commit_store_get_handle(&store, &unknown);
    const std::vector<Case> cases = {
        {{}, 1, 100},
        {{}, 2, 200},
        {{at(150)}, 1, 300},
        {{at(20)}, 1, 100},
        {{at(20), at(20)}, 1, 100},
        {{at(20), at(150), at(20)}, 1, 300},
        {{at(260)}, 2, 400},
        {{unreachable}, 1, 400},
    };
    for (const Case& test : cases) {
        const Fetched page = fetch(iterator, 100, test.min_pages, test.wanted);
        ASSERT_EQ(page.code, BT_RESULT_SUCCESS);
        EXPECT_EQ(page.commits.size(), test.expected) << "wanted " << test.wanted.size();
        for (const OidHandle handle : test.wanted) {
            if (handle != unreachable) {
                EXPECT_NE(std::find(page.handles.begin(), page.handles.end(), handle), page.handles.end());
            }
        }
    }
}

TEST_F(CommitIteratorEntries, FetchingNeverChangesTheIteratorItIsGiven) {
    import_history(repo, tarn::test::random_history(80, 3));
    const BtCommitIterator& iterator = create(all_tips());
    const Fetched first = fetch(iterator, 10);
    const Fetched again = fetch(iterator, 10);
    ASSERT_EQ(first.commits.size(), 10u);
    EXPECT_EQ(first.commits, again.commits);
    EXPECT_NE(first.next.inner, again.next.inner);
    const Fetched from_first = fetch(first.next, 10);
    const Fetched from_again = fetch(again.next, 10);
    EXPECT_EQ(from_first.commits, from_again.commits);
    EXPECT_EQ(from_first.next.iterated_count, 20u);

    // A canceled fetch changes nothing either.
    BtCancellationToken token = bt_cancellation_token_new();
    bt_cancellation_token_cancel(&token);
    const Fetched canceled = fetch(iterator, 10, 1, {}, &token);
    EXPECT_EQ(canceled.code, BT_RESULT_CANCELED);
    EXPECT_TRUE(tarn::test::take_last_error().ends_with("canceled"));
    bt_cancellation_token_free(&token);
    EXPECT_EQ(fetch(iterator, 10).commits, first.commits);
}

TEST_F(CommitIteratorEntries, NoTipsGiveNoCommits) {
    import_history(repo, linear_history(3));
    const Fetched page = fetch(create({}), 10);
    ASSERT_EQ(page.code, BT_RESULT_SUCCESS);
    EXPECT_TRUE(page.commits.empty());
    EXPECT_EQ(page.next.has_more, 0);

    BtCommitIterator empty{};
    bt_commit_iterator_free(&empty);
    EXPECT_EQ(empty.inner, nullptr);
}

TEST_F(CommitIteratorEntries, ReflogsAddCommitsThatNoReferenceReaches) {
    commit_file(repo, "a.txt", "one\n", "one");
    const std::string dropped = commit_file(repo, "a.txt", "two\n", "two");
    git(repo, {"reset", "--quiet", "--hard", "HEAD~1"});
    // An entry naming an object that does not exist is passed over.
    write_file(repo + "/.git/logs/HEAD", read_file(repo + "/.git/logs/HEAD") + dropped +
                                             " 00000000000000000000000000000000000000bb "
                                             "Ada Author <ada@example.com> 1700000000 +0000\tgone\n");

    const auto ids_of = [&](bool reflogs) {
        return tarn::test::batch_ids(fetch(create(all_tips(), reflogs), 0).commits);
    };
    const std::vector<std::string> without = ids_of(false);
    const std::vector<std::string> with = ids_of(true);
    EXPECT_EQ(without.size(), 1u);
    ASSERT_EQ(with.size(), 2u);
    EXPECT_EQ(with.front(), dropped);
}

// A shallow clone's history ends at its shallow commits, as git's own log ends there: each is listed
// without parents, although its object names them. A parent listed would never come as a commit of its
// own, and the history would seem to stop at commits that cannot be read.
TEST_F(CommitIteratorEntries, AShallowCloneListsItsShallowCommitsWithoutParents) {
    import_history(repo, tarn::test::random_history(80, 21, 3));
    git(root(), {"clone", "--quiet", "--depth", "3", "--no-single-branch", "file://" + repo, "shallow"});
    repo = path("shallow");
    record = std::make_unique<RepoRecord>(repo);
    bt_commit_store_free(&store);
    store = bt_commit_store_new(record->git_dir.c_str());
    const std::vector<std::string> cut = tarn::test::split_words(read_file("shallow/.git/shallow"));
    ASSERT_FALSE(cut.empty());
    const std::map<std::string, std::vector<std::string>> parents = git_parents(repo, {"--all"});
    size_t named = 0;
    for (const std::string& id : cut) {
        ASSERT_TRUE(parents.contains(id)) << id;
        EXPECT_TRUE(parents.at(id).empty()) << id << ": git lists it without parents";
        named += git(repo, {"cat-file", "-p", id}).find("\nparent ") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(named, 0u) << "the objects of shallow commits name their parents";
    for (const bool date_order : {false, true}) {
        SCOPED_TRACE(date_order ? "date order" : "graph order");
        expect_as_git_sees_it(fetch(create(all_tips(), false, date_order), 0), parents);
    }
}

// A commit of the history whose object is lost or damaged (not a tip: a parent of commits on two
// branches) ends the history there, as git's own log ends there: every commit above it is listed, the lost
// one only as a parent, along every way of fetching.
TEST_F(CommitIteratorEntries, AnUnreadableCommitEndsTheHistoryBelowIt) {
    commit_file(repo, "a.txt", "1\n", "one");
    const std::string damaged = commit_file(repo, "a.txt", "2\n", "two");
    git(repo, {"branch", "side"});
    const std::string above = commit_file(repo, "a.txt", "3\n", "three");
    const std::string tip = commit_file(repo, "a.txt", "4\n", "four");
    git(repo, {"checkout", "-q", "side"});
    const std::string side = commit_file(repo, "b.txt", "1\n", "side");
    git(repo, {"checkout", "-q", "main"});
    const std::string object = repo + "/.git/objects/" + damaged.substr(0, 2) + "/" + damaged.substr(2);
    const std::string bytes = read_file(object);
    const std::map<std::string, std::vector<std::string>> readable = {
        {tip, {above}}, {above, {damaged}}, {side, {damaged}}};
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"removed", [&] { std::filesystem::remove(object); }},
        {"overwritten",
         [&] {
             std::filesystem::permissions(object, std::filesystem::perms::owner_write,
                                          std::filesystem::perm_options::add);
             write_file(object, "garbage");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        EXPECT_NE(git_result(repo, {"log", "--format=%H", "main"}).exit_code, 0) << "git stops there too";
        for (const bool date_order : {false, true}) {
            SCOPED_TRACE(date_order ? "date order" : "graph order");
            // A fresh store each time, so that nothing of the commit is known from before.
            bt_commit_store_free(&store);
            store = bt_commit_store_new(record->git_dir.c_str());
            const BtCommitIterator& first = create(all_tips(), false, date_order);
            const Fetched whole = fetch(first, 0);
            expect_as_git_sees_it(whole, readable);
            std::vector<BatchCommit> joined;
            const BtCommitIterator* current = &first;
            for (;;) {
                const Fetched page = fetch(*current, 1);
                ASSERT_EQ(page.code, BT_RESULT_SUCCESS) << tarn::test::take_last_error();
                joined.insert(joined.end(), page.commits.begin(), page.commits.end());
                if (!page.next.has_more)
                    break;
                current = &iterators.back();
            }
            EXPECT_EQ(joined, whole.commits);
        }
        write_file(object, bytes);
    }
}

TEST_F(CommitIteratorEntries, RepositoryThatCannotBeOpenedFails) {
    const RepoRecord missing(path("nowhere"));
    BtCommitIterator iterator{};
    EXPECT_EQ(bt_commit_iterator_new(missing.get(), nullptr, 0, 0, 0, &store, nullptr, &iterator),
              BT_RESULT_FAILURE);
    EXPECT_TRUE(tarn::test::take_last_error().starts_with("open object db at '" + missing.git_dir + "'"));
    EXPECT_EQ(iterator.inner, nullptr);
}

} // namespace

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "ffi/commit_store.h"
#include "history_test_support.h"
#include "object_db/behind_ahead.h"

namespace {

using object_db::behind_ahead::Counts;

std::string last_error() {
    char buffer[8192] = {};
    bt_last_error_message(reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
    return buffer;
}

class BehindAhead : public tarn::test::HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        repo = init_repository();
        store = ffi::commit_store_to_bt(std::make_shared<object_db::CommitStore>(repo + "/.git"));
    }
    void TearDown() override {
        ffi::commit_store_release_bt(&store);
        HistoryFixture::TearDown();
    }

    OidHandle handle(const std::string& id) {
        const BtOid oid = ObjectId::from_hex(id)->to_bt();
        return (*ffi::commit_store_from_bt(&store))->intern(ObjectId::from_bt(oid));
    }

    BtResult calculate(const std::vector<BtOidHandlePair>& pairs, std::vector<Counts>& out,
                       const std::string& repository = {}) {
        const std::string work = repository.empty() ? repo : repository;
        const std::string git_dir = work + "/.git";
        const BtRepoPath path{work.c_str(), git_dir.c_str(), nullptr};
        BtBuffer buffer{nullptr, 0, 0};
        const BtResult code = bt_behind_ahead_calculate(&path, pairs.data(), pairs.size(), &store, &buffer);
        out.clear();
        if (code == BT_RESULT_SUCCESS) {
            const auto* counts = static_cast<const uint32_t*>(buffer.ptr);
            for (uint64_t i = 0; i < buffer.len; ++i)
                out.push_back({counts[2 * i], counts[2 * i + 1]});
            bt_buffer_free(&buffer);
        }
        return code;
    }

    Counts git_counts(const std::string& left, const std::string& right, const std::string& repository) {
        const auto words = tarn::test::split_words(
            git(repository, {"rev-list", "--left-right", "--count", left + "..." + right}));
        return {uint32_t(std::stoul(words.at(0))), uint32_t(std::stoul(words.at(1)))};
    }

    // Every pair of the given commits, answered in one call, against git.
    void expect_pairs_match_git(const std::vector<std::string>& commits, const std::string& repository = {}) {
        const std::string work = repository.empty() ? repo : repository;
        std::vector<BtOidHandlePair> pairs;
        std::vector<Counts> expected;
        for (const std::string& left : commits)
            for (const std::string& right : commits) {
                pairs.push_back({handle(left), handle(right)});
                expected.push_back(left == right ? Counts{0, 0} : git_counts(left, right, work));
            }
        std::vector<Counts> got;
        ASSERT_EQ(calculate(pairs, got, repository), BT_RESULT_SUCCESS) << last_error();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], expected[i])
                << commits[i / commits.size()] << "..." << commits[i % commits.size()] << ": " << got[i].left
                << "/" << got[i].right << " vs " << expected[i].left << "/" << expected[i].right;
        // One pair per call gives the same answers.
        for (size_t i = 0; i < pairs.size(); i += 7) {
            std::vector<Counts> single;
            ASSERT_EQ(calculate({pairs[i]}, single, repository), BT_RESULT_SUCCESS) << last_error();
            EXPECT_EQ(single, std::vector<Counts>{expected[i]});
        }
    }

    std::vector<std::string> tips(const std::string& repository) {
        return tarn::test::split_words(git(repository, {"for-each-ref", "--format=%(objectname)"}));
    }

    std::string repo;
    BtCommitStore store{};
};

TEST_F(BehindAhead, AncestorDescendantDivergedUnrelatedAndEqual) {
    // base - l1 - l2 (left), base - r1 .. r5 (right), right merged into merged; an unrelated root.
    const std::vector<tarn::test::FakeCommit> history = {
        {{}, 1000, "base", true}, {{0}, 1100, "left"},      {{1}, 1200, "left"},  {{0}, 1050, "right"},
        {{3}, 1150, "right"},     {{4}, 1250, "right"},     {{5}, 1350, "right"}, {{6}, 1450, "right"},
        {{2, 7}, 1500, "merged"}, {{}, 900, "other", true}, {{9}, 950, "other"}};
    const std::vector<std::string> ids = import_history(repo, history);
    std::vector<Counts> got;
    ASSERT_EQ(calculate({{handle(ids[2]), handle(ids[7])},
                         {handle(ids[0]), handle(ids[5])},
                         {handle(ids[2]), handle(ids[8])},
                         {handle(ids[10]), handle(ids[2])},
                         {handle(ids[6]), handle(ids[6])},
                         {handle(ids[2]), handle(ids[7])}},
                        got),
              BT_RESULT_SUCCESS)
        << last_error();
    EXPECT_EQ(got, (std::vector<Counts>{{2, 5}, {0, 3}, {0, 6}, {2, 3}, {0, 0}, {2, 5}}));
    expect_pairs_match_git({ids[0], ids[2], ids[5], ids[7], ids[8], ids[10]});
}

TEST_F(BehindAhead, RandomHistoriesMatchGitWithAndWithoutCommitGraph) {
    import_history(repo, tarn::test::random_history(120, 31, 5));
    expect_pairs_match_git(tips(repo));
    git(repo, {"commit-graph", "write", "--reachable", "--split"});
    import_history(repo, tarn::test::random_history(30, 32, 5));
    ffi::commit_store_release_bt(&store);
    store = ffi::commit_store_to_bt(std::make_shared<object_db::CommitStore>());
    expect_pairs_match_git(tips(repo));
}

TEST_F(BehindAhead, ShallowCloneMatchesGit) {
    import_history(repo, tarn::test::random_history(60, 41, 3));
    git(root(), {"clone", "--quiet", "--depth", "3", "--no-single-branch", "file://" + repo, "shallow"});
    expect_pairs_match_git(tips(path("shallow")), path("shallow"));
}

// History whose commit at lost cannot be read, the objects loose so that one can go; the commits up to
// below_graph (when not -1) in a commit-graph.
struct LostHistoryCase {
    const char* name;
    std::vector<tarn::test::FakeCommit> history;
    int lost;
    int below_graph;
    // left, right, and whether the count can be known without the lost commit.
    std::vector<std::tuple<int, int, bool>> pairs;
};

// A lost or damaged commit leaves each pair what can be known: the count of the whole history when what
// lies below the lost commit is in both sides' histories and each side's own commits lie above it, and
// otherwise a failure that names the lost commit. Never a count that the lost commit made wrong.
TEST_F(BehindAhead, LostHistoryGivesTheCountOrAFailureNeverAWrongCount) {
    const std::vector<LostHistoryCase> cases = {
        {"lost below where the sides meet",
         {{{}, 1000, "main", true},
          {{0}, 1100, "main"},
          {{1}, 1200, "main"},
          {{2}, 1300, "left"},
          {{2}, 1400, "right"}},
         1,
         -1,
         {{3, 4, true}, {4, 3, true}, {2, 3, true}, {3, 2, true}}},
        {"lost right where the sides meet",
         {{{}, 1000, "main", true}, {{0}, 1100, "main"}, {{1}, 1200, "left"}, {{1}, 1300, "right"}},
         1,
         -1,
         {{2, 3, true}}},
        {"lost on one side's own line",
         {{{}, 1000, "main", true}, {{0}, 1100, "left"}, {{1}, 1200, "left"}, {{0}, 1300, "right"}},
         1,
         -1,
         {{2, 3, false}, {3, 2, false}, {2, 0, false}, {3, 0, true}}},
        {"a side lost",
         {{{}, 1000, "main", true}, {{0}, 1100, "left"}, {{0}, 1200, "right"}},
         1,
         -1,
         {{1, 2, false}, {2, 1, false}, {2, 0, true}}},
        // Below the lost commit a commit that the left side also reaches by another way: the walk, which
        // knows nothing below the lost commit, could take it for the left side's own.
        {"lost above a commit reached another way",
         {{{}, 1000, "main", true},
          {{0}, 1100, "main"},
          {{1}, 1200, "main"},
          {{2}, 1300, "main"},
          {{3, 1}, 1400, "left"},
          {{3}, 1500, "right"}},
         2,
         -1,
         {{4, 5, false}, {5, 4, false}}},
        {"lost above the commit-graph",
         {{{}, 1000, "main", true},
          {{0}, 1100, "main"},
          {{1}, 1200, "main"},
          {{2}, 1300, "main"},
          {{3}, 1400, "left"},
          {{3}, 1500, "right"},
          {{1}, 1600, "old"}},
         3,
         2,
         {{4, 5, true}, {4, 2, false}, {4, 6, false}, {2, 6, true}}},
    };
    for (size_t number = 0; number < cases.size(); ++number) {
        const LostHistoryCase& c = cases[number];
        for (const bool removed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (removed ? ", object removed" : ", object overwritten"));
            const std::string work = init_repository(fmt::format("lost-{}-{}", number, removed));
            const std::vector<std::string> ids = import_history(work, c.history);
            if (c.below_graph >= 0) {
                const tarn::test::ProcessOutput written = tarn::test::run_process(
                    {"git", "commit-graph", "write", "--stdin-commits", "--no-progress"}, work,
                    git_environment(), ids[c.below_graph] + "\n");
                ASSERT_EQ(written.exit_code, 0) << written.err;
            }
            // git fast-import writes a pack: its objects are made loose, so that one can be taken away.
            for (const auto& entry : std::filesystem::directory_iterator(work + "/.git/objects/pack")) {
                if (entry.path().extension() != ".pack")
                    continue;
                const std::string moved = path(entry.path().filename().string());
                std::filesystem::rename(entry.path(), moved);
                std::filesystem::remove(std::filesystem::path(entry.path()).replace_extension(".idx"));
                const tarn::test::ProcessOutput unpacked = tarn::test::run_process(
                    {"git", "unpack-objects", "-q"}, work, git_environment(), read_file(moved));
                ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
            }
            std::vector<Counts> expected;
            for (const auto& [left, right, known] : c.pairs)
                expected.push_back(git_counts(ids[left], ids[right], work));
            const std::string& lost = ids[c.lost];
            const std::string object = work + "/.git/objects/" + lost.substr(0, 2) + "/" + lost.substr(2);
            if (removed) {
                std::filesystem::remove(object);
            } else {
                std::filesystem::permissions(object, std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add);
                write_file(object, "garbage");
            }
            ffi::commit_store_release_bt(&store);
            store = ffi::commit_store_to_bt(std::make_shared<object_db::CommitStore>(work + "/.git"));
            bool all_known = true;
            std::vector<BtOidHandlePair> pairs;
            for (size_t index = 0; index < c.pairs.size(); ++index) {
                const auto& [left, right, known] = c.pairs[index];
                SCOPED_TRACE(fmt::format("{}...{}", left, right));
                pairs.push_back({handle(ids[left]), handle(ids[right])});
                all_known = all_known && known;
                std::vector<Counts> got;
                const BtResult code = calculate({pairs.back()}, got, work);
                if (known) {
                    ASSERT_EQ(code, BT_RESULT_SUCCESS) << last_error();
                    EXPECT_EQ(got, std::vector<Counts>{expected[index]});
                } else {
                    EXPECT_EQ(code, BT_RESULT_FAILURE)
                        << "a count where there is none: " << (got.empty() ? 0 : got[0].left) << "/"
                        << (got.empty() ? 0 : got[0].right);
                    EXPECT_THAT(last_error(), testing::HasSubstr(lost));
                }
            }
            // All pairs in one call: one that cannot be counted fails it.
            std::vector<Counts> got;
            EXPECT_EQ(calculate(pairs, got, work), all_known ? BT_RESULT_SUCCESS : BT_RESULT_FAILURE);
            if (all_known) {
                EXPECT_EQ(got, expected);
            }
        }
    }
}

TEST_F(BehindAhead, EmptyListsNonCommitsAndFailures) {
    const std::string a = commit_file("repo", "f", "1", "A");
    std::vector<Counts> got = {{1, 1}};
    ASSERT_EQ(calculate({}, got), BT_RESULT_SUCCESS) << last_error();
    EXPECT_TRUE(got.empty());

    const std::string tree = tarn::test::split_words(git(repo, {"rev-parse", "HEAD^{tree}"}))[0];
    ASSERT_EQ(calculate({{handle(tree), handle(a)}}, got), BT_RESULT_SUCCESS) << last_error();
    EXPECT_EQ(got, (std::vector<Counts>{{0, 0}}));

    EXPECT_EQ(calculate({{handle(a), 4242}}, got), BT_RESULT_FAILURE);
    EXPECT_THAT(last_error(), testing::AllOf(testing::StartsWith("iter commits in '" + repo + "/.git'"),
                                             testing::HasSubstr("OidHandle(4242)"),
                                             testing::EndsWith("resolve oid handle 4242")));

    EXPECT_EQ(calculate({{handle(a), handle(a)}}, got, path("nowhere")), BT_RESULT_FAILURE);
    EXPECT_THAT(last_error(), testing::StartsWith("open object db '" + path("nowhere") + "/.git'"));
}

TEST(BehindAheadStep, SettlesBeforeTheLeftCommitOnAStraightLine) {
    // a <- b <- c <- d with left a and right d.
    object_db::behind_ahead::PairCounter counter({0, 3}, 0);
    std::vector<Counts> result(1);
    EXPECT_FALSE(object_db::behind_ahead::step(counter, 3, std::vector<OidHandle>{2}, result));
    EXPECT_FALSE(object_db::behind_ahead::step(counter, 2, std::vector<OidHandle>{1}, result));
    EXPECT_TRUE(object_db::behind_ahead::step(counter, 1, std::vector<OidHandle>{0}, result));
    EXPECT_EQ(result[0], (Counts{0, 3}));

    // Equal sides never settle.
    object_db::behind_ahead::PairCounter same({5, 5}, 0);
    EXPECT_FALSE(object_db::behind_ahead::step(same, 5, std::vector<OidHandle>{4}, result));
    EXPECT_FALSE(object_db::behind_ahead::step(same, 4, {}, result));
}

} // namespace

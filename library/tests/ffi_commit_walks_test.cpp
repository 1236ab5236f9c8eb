// The bounded walks and the committer times through the C interface.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "bt_commit_test_support.h"

namespace {

using tarn::test::oid_from_hex;
using tarn::test::oid_to_hex;
using tarn::test::RepoRecord;

// main: F - m1 - m2 - M, where M merges side (F - s1); feature continues side with f1 f2 f3; feature2 is
// f1 - g1; lonely is a root of its own.
class CommitWalkEntries : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        record = std::make_unique<RepoRecord>(repo);
        store = bt_commit_store_new(record->git_dir.c_str());
        F = commit_file(repo, "f.txt", "f\n", "F");
        git(repo, {"checkout", "--quiet", "-b", "side"});
        s1 = commit_file(repo, "s.txt", "s1\n", "s1");
        git(repo, {"checkout", "--quiet", "main"});
        m1 = commit_file(repo, "m.txt", "m1\n", "m1");
        m2 = commit_file(repo, "m.txt", "m2\n", "m2");
        git(repo, {"merge", "--quiet", "--no-ff", "-m", "M", "side"});
        M = head();
        git(repo, {"checkout", "--quiet", "-b", "feature", "side"});
        f1 = commit_file(repo, "s.txt", "f1\n", "f1");
        f2 = commit_file(repo, "s.txt", "f2\n", "f2");
        f3 = commit_file(repo, "s.txt", "f3\n", "f3");
        git(repo, {"checkout", "--quiet", "-b", "feature2", f1});
        g1 = commit_file(repo, "g.txt", "g1\n", "g1");
        git(repo, {"checkout", "--quiet", "--orphan", "lonely"});
        lonely = commit_file(repo, "l.txt", "l\n", "lonely");
        git(repo, {"checkout", "--quiet", "main"});
    }
    void TearDown() override {
        bt_commit_store_free(&store);
        GitFixture::TearDown();
    }

    std::string head() { return git(repo, {"rev-parse", "HEAD"}).substr(0, 40); }

    std::vector<tarn::test::BatchCommit> walk_from(const std::string& start) {
        const BtOid oid = oid_from_hex(start);
        BtCommitBatch batch{};
        EXPECT_EQ(bt_commits_walk_from(record->get(), &oid, &store, &batch), BT_RESULT_SUCCESS)
            << tarn::test::take_last_error();
        EXPECT_EQ(batch.has_more, 0);
        auto commits = tarn::test::batch_commits(batch, store);
        bt_commit_batch_free(&batch);
        return commits;
    }

    std::vector<std::string> walk_range(const std::string& left, const std::string& right) {
        const BtOid left_oid = oid_from_hex(left);
        const BtOid right_oid = oid_from_hex(right);
        BtCommitBatch batch{};
        EXPECT_EQ(bt_commits_walk_range(record->get(), &left_oid, &right_oid, &store, &batch),
                  BT_RESULT_SUCCESS)
            << tarn::test::take_last_error();
        auto ids = tarn::test::batch_ids(tarn::test::batch_commits(batch, store));
        bt_commit_batch_free(&batch);
        return ids;
    }

    std::string walk_subset(const std::string& preferred, const std::vector<std::string>& tips,
                            const std::string& target) {
        const BtOid preferred_oid = oid_from_hex(preferred);
        const BtOid target_oid = oid_from_hex(target);
        std::vector<BtOid> tip_oids;
        for (const std::string& tip : tips)
            tip_oids.push_back(oid_from_hex(tip));
        BtOid result{};
        EXPECT_EQ(bt_commits_walk_subset(record->get(), &preferred_oid, tip_oids.data(), tip_oids.size(),
                                         &target_oid, &store, &result),
                  BT_RESULT_SUCCESS)
            << tarn::test::take_last_error();
        return oid_to_hex(result);
    }

    std::string repo;
    std::unique_ptr<RepoRecord> record;
    BtCommitStore store{};
    std::string F, s1, m1, m2, M, f1, f2, f3, g1, lonely;
};

TEST_F(CommitWalkEntries, WalkFromAMergeEndsAtWhereItsSidesMeet) {
    const auto commits = walk_from(M);
    ASSERT_EQ(commits.size(), 5u);
    EXPECT_EQ(commits.front(), (tarn::test::BatchCommit{M, {m2, s1}}));
    EXPECT_EQ(commits.back(), (tarn::test::BatchCommit{F, {}}));
    const auto ids = tarn::test::batch_ids(commits);
    for (const std::string& id : {m1, m2, s1})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

TEST_F(CommitWalkEntries, WalkFromARootOrALineCommit) {
    EXPECT_EQ(tarn::test::batch_ids(walk_from(F)), std::vector<std::string>{F});
    // With one parent there is no second side to meet: the whole history.
    EXPECT_EQ(tarn::test::batch_ids(walk_from(m2)), (std::vector<std::string>{m2, m1, F}));
}

TEST_F(CommitWalkEntries, WalkRangeEndsAtTheFirstCommitBothTipsReach) {
    EXPECT_EQ(walk_range(m2, m2), std::vector<std::string>{m2});
    EXPECT_EQ(walk_range(m2, F), (std::vector<std::string>{m2, m1, F}));
    const auto apart = walk_range(f3, m2);
    ASSERT_EQ(apart.size(), 7u); // f3 f2 f1 s1 on one side, m2 m1 on the other, F
    EXPECT_EQ(apart.back(), F);
}

TEST_F(CommitWalkEntries, WalkSubsetFindsTheTipACommitBelongsTo) {
    const std::vector<std::string> tips = {M, f3, g1};
    EXPECT_EQ(walk_subset(M, tips, m1), M);
    EXPECT_EQ(walk_subset(M, tips, s1), M);
    EXPECT_EQ(walk_subset(M, tips, f2), f3);
    // Both feature tips reach f1; feature's chain is the longer one.
    EXPECT_EQ(walk_subset(M, tips, f1), f3);
    EXPECT_EQ(walk_subset(g1, tips, f1), g1);
    // The root lies in every tip's history, the preferred one's too.
    EXPECT_EQ(walk_subset(M, tips, F), M);
    EXPECT_EQ(walk_subset(f3, tips, F), f3);
    EXPECT_EQ(walk_subset(M, tips, lonely), M);
}

TEST_F(CommitWalkEntries, CommitterTimesOfCommitsAndOfOtherObjects) {
    const std::string tree = git(repo, {"rev-parse", "HEAD^{tree}"}).substr(0, 40);
    std::vector<OidHandle> handles;
    for (const std::string& id : {M, F, tree, std::string("00000000000000000000000000000000000000cc")}) {
        const BtOid oid = oid_from_hex(id);
        handles.push_back(bt_commit_store_get_handle(&store, &oid));
    }
    BtBuffer times{};
    ASSERT_EQ(bt_committer_times_get(record->get(), handles.data(), handles.size(), &store, &times),
              BT_RESULT_SUCCESS)
        << tarn::test::take_last_error();
    ASSERT_EQ(times.len, 4u);
    const auto* values = static_cast<const int64_t*>(times.ptr);
    EXPECT_EQ(values[0], std::stoll(git(repo, {"log", "-1", "--format=%ct", M})));
    EXPECT_EQ(values[1], std::stoll(git(repo, {"log", "-1", "--format=%ct", F})));
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], 0);
    bt_buffer_free(&times);

    BtBuffer none{};
    ASSERT_EQ(bt_committer_times_get(record->get(), nullptr, 0, &store, &none), BT_RESULT_SUCCESS);
    EXPECT_EQ(none.len, 0u);
    bt_buffer_free(&none);
}

TEST_F(CommitWalkEntries, FailuresNameTheirCause) {
    const RepoRecord missing(path("nowhere"));
    const BtOid oid = oid_from_hex(M);
    BtCommitBatch batch{};
    EXPECT_EQ(bt_commits_walk_from(missing.get(), &oid, &store, &batch), BT_RESULT_FAILURE);
    EXPECT_TRUE(tarn::test::take_last_error().starts_with("open object db at '" + missing.git_dir + "'"));
    EXPECT_EQ(batch.entries, nullptr);

    const OidHandle never = 100000;
    BtBuffer times{};
    EXPECT_EQ(bt_committer_times_get(record->get(), &never, 1, &store, &times), BT_RESULT_FAILURE);
    EXPECT_TRUE(tarn::test::take_last_error().starts_with("get committer times: "));
}

} // namespace

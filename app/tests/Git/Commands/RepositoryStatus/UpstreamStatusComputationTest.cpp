/*
 * Checks how many commits each local branch and its upstream have that the other lacks. The first
 * test builds branches that are in step, diverged, without an existing upstream and without
 * tracking, then reads all counts in one call; the second covers a repository where nothing is
 * tracked.
 */
#include <gtest/gtest.h>

#include "Git/Commands/RepositoryStatus/UpstreamStatusComputation.h"
#include "GitFixture.h"
#include "RefreshTestSupport.h"

using tarn::test::openRepository;

namespace {

class UpstreamStatusComputationTest : public tarn::test::GitFixture {
protected:
    // Writes the two settings by which git links a branch to its upstream. Nothing checks here
    // that the upstream exists, which the "gone" case relies on.
    void track(const std::string& branch, const std::string& upstream) {
        git(repo_, {"config", "branch." + branch + ".remote", "origin"});
        git(repo_, {"config", "branch." + branch + ".merge", "refs/heads/" + upstream});
    }

    std::string repo_;
};

} // namespace

TEST_F(UpstreamStatusComputationTest, CountsEachTrackingBranchAgainstItsUpstream) {
    repo_ = init_repository();
    commit_file(repo_, "a.txt", "base", "base");
    git(repo_, {"config", "remote.origin.url", "."});
    git(repo_, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
    git(repo_, {"update-ref", "refs/remotes/origin/main", "HEAD"});
    // Three commits on the upstream side, two on the branch.
    git(repo_, {"checkout", "-b", "up"});
    for (int i = 0; i < 3; ++i)
        commit_file(repo_, "u.txt", std::to_string(i), "up");
    git(repo_, {"update-ref", "refs/remotes/origin/feature", "up"});
    git(repo_, {"checkout", "-b", "feature", "main"});
    for (int i = 0; i < 2; ++i)
        commit_file(repo_, "f.txt", std::to_string(i), "feature");
    git(repo_, {"checkout", "main"});
    // The upstream commits stay reachable through refs/remotes/origin/feature, so only the helper
    // branch goes away.
    git(repo_, {"branch", "-D", "up"});
    git(repo_, {"branch", "second", "feature"});
    git(repo_, {"branch", "gone"});
    git(repo_, {"branch", "cased"});
    git(repo_, {"branch", "plain"});
    track("main", "main");
    track("feature", "feature");
    track("second", "feature");
    track("gone", "gone");
    track("cased", "MAIN");

    const auto opened = openRepository(repo_);
    const auto references = opened.references();
    auto cache = getUpstreamStatus(*opened.module, *references, *opened.store);
    ASSERT_TRUE(cache.has_value()) << cache.error().description().toStdString();
    const auto& entries = (*cache)->upstreamStatusCache();

    EXPECT_EQ(entries.value("refs/heads/main"), (UpstreamStatus{0, 0}));
    // The first number counts commits only the upstream has, the second those only the branch has:
    // three were made on "up" and two on "feature".
    EXPECT_EQ(entries.value("refs/heads/feature"), (UpstreamStatus{3, 2}));
    EXPECT_EQ(entries.value("refs/heads/second"), (UpstreamStatus{3, 2}));
    // A pair of -1 marks an upstream that cannot be found, unlike 0 and 0 for a branch in step.
    // "MAIN" falls under this too, as names are matched with their case.
    EXPECT_EQ(entries.value("refs/heads/gone"), (UpstreamStatus{-1, -1}));
    EXPECT_EQ(entries.value("refs/heads/cased"), (UpstreamStatus{-1, -1}));
    EXPECT_FALSE(entries.contains("refs/heads/plain"));
    // Of the six local branches, "plain" has no tracking settings and gets no entry.
    EXPECT_EQ(entries.size(), 5);
}

TEST_F(UpstreamStatusComputationTest, NoTrackingBranchesGiveAnEmptyCache) {
    repo_ = init_repository();
    commit_file(repo_, "a.txt", "1", "first");
    const auto opened = openRepository(repo_);
    auto cache = getUpstreamStatus(*opened.module, *opened.references(), *opened.store);
    ASSERT_TRUE(cache.has_value());
    EXPECT_TRUE((*cache)->upstreamStatusCache().isEmpty());
    EXPECT_TRUE(matchUpstreamBranches(*opened.references()).pairs.empty());
}

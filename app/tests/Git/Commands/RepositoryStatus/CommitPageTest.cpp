#include <gtest/gtest.h>

#include "Git/Commands/RepositoryStatus/CommitPage.h"
#include "GitFixture.h"
#include "Platform/UserDefaults.h"
#include "RefreshTestSupport.h"

using tarn::test::openRepository;

TEST(CommitPageLoadingTest, BatchCountCoversTheMaximum) {
    const std::pair<int64_t, int64_t> cases[] = {
        {100000, 10}, {25000, 3}, {10000, 1}, {10001, 2}, {1, 1}, {0, 1}, {-5, 1},
    };
    for (const auto& [maximum, batches] : cases)
        EXPECT_EQ(CommitPageLoading::batchCount(maximum), batches) << maximum;
}

class CommitPageTest : public tarn::test::GitFixture {};

TEST_F(CommitPageTest, MaximumComesFromTheDefaults) {
    UserDefaults defaults(QString::fromStdString(path("defaults.json")));
    EXPECT_EQ(CommitPageLoading::maxCommitCount(defaults), 100000);
    defaults.set(QStringLiteral("maxCommitCount"), qint64(25000));
    EXPECT_EQ(CommitPageLoading::maxCommitCount(defaults), 25000);
}

TEST_F(CommitPageTest, ShortHistoryIsLoadedWholeInWalkOrder) {
    const std::string repo = init_repository();
    const std::string first = commit_file(repo, "a.txt", "1", "first");
    const std::string second = commit_file(repo, "a.txt", "2", "second");
    const std::string third = commit_file(repo, "a.txt", "3", "third");
    const auto opened = openRepository(repo);
    const auto references = opened.references();
    auto monitor = JobMonitor::create();

    auto page = CommitPageLoading::load(*opened.module, *references, true, false, {}, *opened.store, *monitor,
                                        100000);
    ASSERT_TRUE(page.has_value()) << page.error().description().toStdString();
    const auto& storage = *page->revisionStorage;
    ASSERT_EQ(storage.rowCount(), 3u);
    EXPECT_EQ(opened.store->sha(storage.handles()[0]).hexString().toStdString(), third);
    EXPECT_EQ(opened.store->sha(storage.handles()[2]).hexString().toStdString(), first);
    EXPECT_EQ(storage.parentCount(0), 1u);
    EXPECT_EQ(storage.parentCount(2), 0u);
    EXPECT_FALSE(storage.hasMore());
    EXPECT_FALSE(page->commitIterator->hasMore());
    EXPECT_EQ(storage.timestamp(), page->commitIterator->timestamp());
    EXPECT_FALSE(monitor->cancelationAction());
    (void)second;
}

TEST_F(CommitPageTest, CanceledJobEndsTheFetchAndLeavesNoCancelAction) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "1", "first");
    const auto opened = openRepository(repo);
    const auto references = opened.references();
    auto monitor = JobMonitor::create();
    monitor->cancel();

    auto page = CommitPageLoading::load(*opened.module, *references, true, false, {}, *opened.store, *monitor,
                                        100000);
    ASSERT_FALSE(page.has_value());
    EXPECT_TRUE(page.error().is(ResultError::Kind::canceled));
    EXPECT_FALSE(monitor->cancelationAction());
}

TEST_F(CommitPageTest, TargetsAreTheRequiredCommitsThenHead) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "1", "first");
    const auto opened = openRepository(repo);
    const auto references = opened.references();
    const std::vector<OidHandle> required{41, 42};

    const auto targets = CommitPageLoading::targetHandles(required, *references);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0], 41u);
    EXPECT_EQ(targets[1], 42u);
    EXPECT_EQ(targets[2], *references->headOidHandle());
    // Without a HEAD commit (an unborn branch) nothing is added.
    EXPECT_EQ(CommitPageLoading::targetHandles(required, *RepositoryReferences::empty()), required);
}

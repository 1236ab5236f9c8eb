#include <algorithm>

#include <gtest/gtest.h>

#include "Git/Commands/RepositoryStatus/CommitPage.h"
#include "GitFixture.h"
#include "LinearHistory.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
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
    byKey(defaults).set(QStringLiteral("maxCommitCount"), qint64(25000));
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

// The streaming load ends with the very page of the one-step load; it hands out the first batch first only
// when more batches follow it. A commit to be shown far down makes the first fetch reach it.
TEST_F(CommitPageTest, StreamingLoadHandsOutTheFirstBatchAndEndsWithTheSamePage) {
    const std::string repo = init_repository();
    constexpr int commits = 30000;
    const auto imported = tarn::test::importLinearHistory(repo, commits, git_environment());
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> shas;
        const std::string listed = git(repo, {"rev-list", "main"});
        for (size_t start = 0; start < listed.size();) {
            const size_t end = listed.find('\n', start);
            shas.push_back(listed.substr(start, end - start));
            start = end + 1;
        }
        return shas;
    }();
    ASSERT_EQ(lines.size(), size_t(commits));

    struct Case {
        int64_t maxCommitCount;
        int requiredRow;      // -1: none
        size_t firstPageRows; // 0: none handed out
        size_t pageRows;
    };
    const Case cases[] = {
        {100000, -1, 10000, 30000}, {15000, -1, 10000, 20000}, {10000, -1, 0, 10000},
        {15000, 12000, 0, 20000},   {10000, 17000, 0, 30000},  {25000, 3000, 10000, 30000},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.maxCommitCount << " " << test.requiredRow);
        const auto opened = openRepository(repo);
        const auto references = opened.references();
        std::vector<OidHandle> required;
        if (test.requiredRow >= 0) {
            const auto sha = Sha::fromHexString(QString::fromStdString(lines[size_t(test.requiredRow)]));
            ASSERT_TRUE(sha.has_value());
            required.push_back(opened.store->oidHandle(*sha));
        }
        auto monitor = JobMonitor::create();
        const auto whole = CommitPageLoading::load(*opened.module, *references, true, false, required,
                                                   *opened.store, *monitor, test.maxCommitCount);
        ASSERT_TRUE(whole.has_value()) << whole.error().description().toStdString();

        std::vector<size_t> handedOut;
        std::vector<OidHandle> firstHandles;
        const auto streamed = CommitPageLoading::loadStreaming(
            *opened.module, *references, true, false, required, *opened.store, *monitor, test.maxCommitCount,
            [&](const CommitPage& first) {
                handedOut.push_back(first.revisionStorage->rowCount());
                firstHandles = first.revisionStorage->handles();
                EXPECT_TRUE(first.commitIterator->hasMore());
            });
        ASSERT_TRUE(streamed.has_value()) << streamed.error().description().toStdString();

        EXPECT_EQ(handedOut,
                  test.firstPageRows ? std::vector<size_t>{test.firstPageRows} : std::vector<size_t>{});
        EXPECT_EQ(whole->revisionStorage->rowCount(), test.pageRows);
        EXPECT_EQ(streamed->revisionStorage->handles(), whole->revisionStorage->handles());
        EXPECT_EQ(streamed->revisionStorage->parentHandles(), whole->revisionStorage->parentHandles());
        EXPECT_EQ(streamed->revisionStorage->hasMore(), whole->revisionStorage->hasMore());
        EXPECT_EQ(streamed->commitIterator->hasMore(), whole->commitIterator->hasMore());
        EXPECT_EQ(streamed->commitIterator->iteratedCount(), whole->commitIterator->iteratedCount());
        EXPECT_EQ(streamed->revisionStorage->timestamp(), streamed->commitIterator->timestamp());
        if (!firstHandles.empty()) {
            EXPECT_TRUE(std::equal(firstHandles.begin(), firstHandles.end(),
                                   streamed->revisionStorage->handles().begin()));
        }
        EXPECT_EQ(opened.store->sha(streamed->revisionStorage->handles()[0]).hexString().toStdString(),
                  lines[0]);
    }
}

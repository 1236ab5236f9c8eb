#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryData.h"
#include "Models/UpstreamStatusCache.h"

namespace {

TEST(UpstreamStatus, BadgeTextTable) {
    struct Case {
        int64_t behind;
        int64_t ahead;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, 0, u""},
        {-1, -1, u""},
        {-1, 5, u""},
        {4, 0, u"4\u2193"},
        {0, 7, u"7\u2191"},
        {12, 1, u"12\u21931\u2191"},
        {2, 3, u"2\u21933\u2191"},
    };
    for (const Case& row : cases)
        EXPECT_EQ((UpstreamStatus{row.behind, row.ahead}.badgeText()), QString::fromUtf16(row.text))
            << row.behind << " " << row.ahead;
}

TEST(UpstreamStatusCache, EqualityLogsTheBranchesOfTheLeftCacheThatDiffer) {
    const UpstreamStatusCache cache({{"refs/heads/main", {1, 2}}, {"refs/heads/topic", {0, 0}}});
    {
        tarn::test::LogCapture log;
        EXPECT_EQ(cache, UpstreamStatusCache({{"refs/heads/main", {1, 2}}, {"refs/heads/topic", {0, 0}}}));
        EXPECT_TRUE(log.lines().empty());
    }
    {
        tarn::test::LogCapture log;
        EXPECT_NE(cache, UpstreamStatusCache({{"refs/heads/main", {1, 3}}, {"refs/heads/topic", {0, 0}}}));
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, spdlog::level::err);
        EXPECT_EQ(lines[0].function, "==(_:_:)");
        EXPECT_EQ(lines[0].text,
                  "behind ahead for refs/heads/main doesn't match: UpstreamStatus(behind: 1, ahead: 2) "
                  "UpstreamStatus(behind: 1, ahead: 3)");
    }
    {
        tarn::test::LogCapture log;
        EXPECT_NE(cache, UpstreamStatusCache({{"refs/heads/main", {1, 2}}}));
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text,
                  "behind ahead for refs/heads/topic doesn't match: UpstreamStatus(behind: 0, ahead: 0) nil");
    }
    {
        // An entry only on the right makes them unequal without a log line.
        tarn::test::LogCapture log;
        EXPECT_NE(cache, UpstreamStatusCache({{"refs/heads/main", {1, 2}},
                                              {"refs/heads/topic", {0, 0}},
                                              {"refs/heads/new", {0, 1}}}));
        EXPECT_TRUE(log.lines().empty());
    }
}

// Counts for other commits are a change, logged for debugging only; other counts for the same commits are
// an error.
TEST(UpstreamStatusCache, ADifferenceIsAnErrorOnlyForTheSameCommits) {
    struct Case {
        const char* name;
        QHash<QString, UpstreamTips> leftTips;
        QHash<QString, UpstreamTips> rightTips;
        bool rightHasEntry;
        spdlog::level::level_enum level;
    };
    const UpstreamTips tips{1, 2};
    const Case cases[] = {
        {"the branch moved",
         {{"refs/heads/main", tips}},
         {{"refs/heads/main", {3, 2}}},
         true,
         spdlog::level::debug},
        {"the upstream moved",
         {{"refs/heads/main", tips}},
         {{"refs/heads/main", {1, 4}}},
         true,
         spdlog::level::debug},
        {"the branch is new", {{"refs/heads/main", tips}}, {}, false, spdlog::level::debug},
        {"the same commits",
         {{"refs/heads/main", tips}},
         {{"refs/heads/main", tips}},
         true,
         spdlog::level::err},
        {"commits not known", {}, {}, true, spdlog::level::err},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpstreamStatusCache left({{"refs/heads/main", {0, 2}}}, c.leftTips);
        QHash<QString, UpstreamStatus> rightStatuses;
        if (c.rightHasEntry)
            rightStatuses.insert("refs/heads/main", {0, 1});
        tarn::test::LogCapture log;
        EXPECT_NE(left, UpstreamStatusCache(rightStatuses, c.rightTips));
        const auto lines = log.linesContaining("doesn't match");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, c.level);
    }
}

class UpstreamStatusRefreshTest : public tarn::test::LoadedRepositoryTest {};

// A commit on a branch with an upstream changes its counts: the refresh takes them in without an error.
TEST_F(UpstreamStatusRefreshTest, ACommitChangesTheCountsWithoutAnError) {
    init_repository("origin");
    commit_file("origin", "one.txt", "1\n", "one");
    git(root(), {"clone", "--quiet", path("origin"), path("clone")});
    open(path("clone"));
    const auto& before = controller_->repositoryData()->upstreamStatus()->upstreamStatusCache();
    ASSERT_EQ(before.value("refs/heads/main"), (UpstreamStatus{0, 0}));

    tarn::test::LogCapture log;
    commit_file("clone", "two.txt", "2\n", "two");
    reload();
    EXPECT_EQ(controller_->repositoryData()->upstreamStatus()->upstreamStatusCache().value("refs/heads/main"),
              (UpstreamStatus{0, 1}));
    for (const auto& line : log.lines())
        EXPECT_LT(line.level, spdlog::level::warn) << line.text;
    EXPECT_EQ(log.linesContaining("doesn't match").size(), 1u) << "the change, for debugging";
}

} // namespace

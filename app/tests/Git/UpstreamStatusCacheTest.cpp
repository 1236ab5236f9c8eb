/*
 * Covers the behind and ahead counts of branches, from single values up to a running refresh. Two
 * tests work on values alone: the badge text of a pair of counts, and the comparison of two caches
 * with its log lines. The last one clones a real repository, loads it through the controller and
 * reloads after a commit and after a mere edit.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/RepositoryStatus/UpstreamStatusComputation.h"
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

// Comparing logs nothing; the differences are logged only when asked for, as the refresh does when
// counts for unmoved branches came out otherwise.
TEST(UpstreamStatusCache, ComparingIsSilentAndTheDifferencesOfThisCacheAreLoggedOnRequest) {
    const UpstreamStatusCache cache({{"refs/heads/main", {1, 2}}, {"refs/heads/topic", {0, 0}}});
    const struct {
        UpstreamStatusCache other;
        bool equal;
        std::vector<std::string> logged;
    } cases[] = {
        {UpstreamStatusCache({{"refs/heads/main", {1, 2}}, {"refs/heads/topic", {0, 0}}}), true, {}},
        {UpstreamStatusCache({{"refs/heads/main", {1, 3}}, {"refs/heads/topic", {0, 0}}}),
         false,
         {"behind ahead for refs/heads/main doesn't match: UpstreamStatus(behind: 1, ahead: 2) "
          "UpstreamStatus(behind: 1, ahead: 3)"}},
        {UpstreamStatusCache({{"refs/heads/main", {1, 2}}}),
         false,
         {"behind ahead for refs/heads/topic doesn't match: UpstreamStatus(behind: 0, ahead: 0) nil"}},
        // An entry only in the other cache makes them unequal without a log line.
        {UpstreamStatusCache(
             {{"refs/heads/main", {1, 2}}, {"refs/heads/topic", {0, 0}}, {"refs/heads/new", {0, 1}}}),
         false,
         {}},
    };
    for (const auto& c : cases) {
        tarn::test::LogCapture log;
        EXPECT_EQ(cache == c.other, c.equal);
        // Compared both ways round, because an entry that one side lacks has to count whichever
        // side it is.
        EXPECT_EQ(c.other == cache, c.equal);
        EXPECT_TRUE(log.lines().empty()) << "comparing logs nothing";
        // The order of the arguments matters: the branches of the first cache are looked up in the
        // second. One missing there is logged as nil, while one found only there goes unmentioned.
        logUpstreamStatusDifferences(cache, c.other);
        const auto lines = log.lines();
        // Stops the test on a different count, since the loop below indexes both lists with the
        // same number.
        ASSERT_EQ(lines.size(), c.logged.size());
        for (size_t index = 0; index < lines.size(); ++index) {
            EXPECT_EQ(lines[index].level, spdlog::level::err);
            EXPECT_EQ(lines[index].function, "logUpstreamStatusDifferences");
            EXPECT_EQ(lines[index].text, c.logged[index]);
        }
    }
}

class UpstreamStatusRefreshTest : public tarn::test::LoadedRepositoryTest {};

// A commit on a branch with an upstream changes its counts: the refresh takes them in without an error,
// and a refresh that finds every branch where it was keeps the previous cache.
TEST_F(UpstreamStatusRefreshTest, ACommitChangesTheCountsWithoutAnError) {
    init_repository("origin");
    commit_file("origin", "one.txt", "1\n", "one");
    git(root(), {"clone", "--quiet", path("origin"), path("clone")});
    open(path("clone"));
    const auto& before = controller_->repositoryData()->upstreamStatus()->upstreamStatusCache();
    ASSERT_EQ(before.value("refs/heads/main"), (UpstreamStatus{0, 0}));

    // Starts after the first load, so that only lines from the commit and the refresh are judged.
    tarn::test::LogCapture log;
    // The commit exists in the clone alone, which puts main one ahead of origin/main and none
    // behind.
    commit_file("clone", "two.txt", "2\n", "two");
    reload();
    EXPECT_EQ(controller_->repositoryData()->upstreamStatus()->upstreamStatusCache().value("refs/heads/main"),
              (UpstreamStatus{0, 1}));
    for (const auto& line : log.lines())
        EXPECT_LT(line.level, spdlog::level::warn) << line.text;
    EXPECT_TRUE(log.linesContaining("doesn't match").empty());

    const auto kept = controller_->repositoryData()->upstreamStatus();
    // The edit stays uncommitted, so the working tree changes but no branch moves.
    write_file("clone/two.txt", "changed\n");
    reload();
    EXPECT_EQ(controller_->repositoryData()->upstreamStatus(), kept);
}

} // namespace

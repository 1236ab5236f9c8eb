/*
 * Pins how the commits of each file are counted within a date range and folded into a tree of
 * folders and files. dataWith makes the input, build turns it into a single root item, and path,
 * sizeValue and largestItemPath are then asked with index paths whose first index picks the root.
 */
#include <gtest/gtest.h>

#include "Models/Overview/CommitsCountDataSource.h"

namespace {

// The numbers in files are indices into shas, authorDates and authors, so these three lists grow
// together. Every commit has author 0, the one identity added at the end.
RepositoryOverviewData dataWith(std::map<QString, std::vector<int>> files, int commits) {
    RepositoryOverviewData data;
    data.files = std::move(files);
    for (int i = 0; i < commits; ++i) {
        // Forty equal letters from a to f: commit 6 would get the hash of commit 0 again.
        data.shas.push_back(Sha::parsing(QString(40, QChar('a' + i % 6))));
        // Commit i at 1000 - 10 i: the newest first.
        data.authorDates.push_back(QDateTime::fromSecsSinceEpoch(1000 - 10 * i));
        data.authors.push_back(0);
    }
    data.userIdentities.emplace_back(QStringLiteral("Ann"), QStringLiteral("ann@example.com"));
    return data;
}

const DateRange everything{QDateTime::fromSecsSinceEpoch(0), QDateTime::fromSecsSinceEpoch(5000)};

TEST(CommitsCountDataSourceTest, FoldersCountEachCommitOnceAndFilesKeepPathOrder) {
    // Folder a holds the lists {1, 2} and {2, 2}, which name two different commits, so its size is
    // 2 and not 4. The root joins commits 0 to 3 and gets 4.
    const auto source = CommitsCountDataSource::build(
        dataWith({{"a/x", {1, 2}}, {"a/y", {2, 2}}, {"b", {3}}, {"a.txt", {0}}}, 4), everything, "repo");
    ASSERT_EQ(source.items.size(), 1u);
    const auto& root = source.items[0];
    EXPECT_EQ(root.title, QStringLiteral("repo"));
    EXPECT_EQ(root.sizeValue, 4);
    ASSERT_TRUE(root.children);
    ASSERT_EQ(root.children->size(), 3u);
    // The full stop sorts before "/": the file a.txt comes before the folder a.
    EXPECT_EQ((*root.children)[0].title, QStringLiteral("a.txt"));
    EXPECT_FALSE((*root.children)[0].children);
    const auto& folder = (*root.children)[1];
    EXPECT_EQ(folder.title, QStringLiteral("a"));
    EXPECT_EQ(folder.sizeValue, 2);
    ASSERT_TRUE(folder.children);
    EXPECT_EQ((*folder.children)[0].sizeValue, 2);
    // The same commit listed twice counts once.
    EXPECT_EQ((*folder.children)[1].sizeValue, 1);
    EXPECT_EQ((*root.children)[2].title, QStringLiteral("b"));

    // The root adds nothing to a path, and a folder's path ends in a slash while a file's does
    // not.
    EXPECT_EQ(source.path({0}), QString());
    EXPECT_EQ(source.path({}), QString());
    EXPECT_EQ(source.path({0, 1}), QStringLiteral("a/"));
    EXPECT_EQ(source.path({0, 1, 1}), QStringLiteral("a/y"));
    EXPECT_EQ(source.sizeValue({}), std::nullopt);
    EXPECT_EQ(source.sizeValue({0, 1, 0}), 2);
    // The answer is the file a/x, not its folder of the same size 2 nor the larger root.
    EXPECT_EQ(source.largestItemPath(), (IndexPath{0, 1, 0}));
}

TEST(CommitsCountDataSourceTest, ItemsWithoutCommitsInRangeAreLeftOut) {
    // Commits 0 and 1 lie at 1000 and 990; the range keeps only commit 1.
    const DateRange range{QDateTime::fromSecsSinceEpoch(990), QDateTime::fromSecsSinceEpoch(1000)};
    // The range includes its start and excludes its end: 990 counts, 1000 does not. Folder gone
    // therefore vanishes with its one file, and kept stays with y alone.
    const auto source = CommitsCountDataSource::build(
        dataWith({{"gone/x", {0}}, {"kept/x", {0}}, {"kept/y", {1}}, {"z", {0}}}, 2), range, "repo");
    const auto& root = source.items[0];
    ASSERT_TRUE(root.children);
    ASSERT_EQ(root.children->size(), 1u);
    EXPECT_EQ((*root.children)[0].title, QStringLiteral("kept"));
    ASSERT_EQ((*root.children)[0].children->size(), 1u);
    EXPECT_EQ((*(*root.children)[0].children)[0].title, QStringLiteral("y"));

    const DateRange none{QDateTime::fromSecsSinceEpoch(0), QDateTime::fromSecsSinceEpoch(1)};
    const auto empty = CommitsCountDataSource::build(dataWith({{"a", {0}}}, 1), none, "repo");
    // With nothing in range the root is still there, with size 0 and a child list that is present
    // but empty, and the largest item falls back to it.
    EXPECT_EQ(empty.items[0].sizeValue, 0);
    EXPECT_TRUE(empty.items[0].children->empty());
    EXPECT_EQ(empty.largestItemPath(), (IndexPath{0}));
}

TEST(CommitsCountDataSourceTest, LargestItemPathTakesTheFirstOfEqualSizes) {
    CommitsCountDataSource source;
    source.items = {{"a", 4, std::nullopt}, {"b", 7, std::nullopt}, {"c", 7, std::nullopt}};
    EXPECT_EQ(source.largestItemPath(), (IndexPath{1}));
}

} // namespace

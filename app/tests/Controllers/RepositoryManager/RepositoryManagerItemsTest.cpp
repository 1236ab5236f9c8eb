/*
 * Fills a RepositoryManager in memory, lets RepositoryManagerItems rebuild its rows from it and
 * compares the outcome with literal text. The tree cases go through one helper that rebuilds and
 * another that flattens the nested children into indented lines, so a whole tree is compared as
 * one string list. The remaining tests read titles, folder paths and the recent rows directly.
 */
#include <gtest/gtest.h>

#include "Controllers/RepositoryManager/RepositoryManagerItems.h"

namespace {

using Repository = RepositoryManager::Repository;

// The tree as indented lines: "+" for a directory row, "-" for a repository row, "*" when it shares its
// title.
void describe(const RepositoryManagerItem& item, int depth, QStringList& lines) {
    for (const auto& child : item.children) {
        // Depth starts at 0 for the root's children, and the root itself is never written. A
        // repository two folders down therefore reads "    -r", with two spaces for each level.
        lines.push_back(QString(depth * 2, QLatin1Char(' ')) + (child->isDirectory() ? "+" : "-") +
                        child->title + (child->sharesTitle ? "*" : ""));
        describe(*child, depth + 1, lines);
    }
}

QStringList tree(const QStringList& sourceDirs, const std::vector<Repository>& repositories) {
    RepositoryManager list(std::nullopt);
    list.sourceDirs = sourceDirs;
    list.repositories = repositories;
    RepositoryManagerItems items;
    items.rebuild(list);
    QStringList lines;
    describe(items.repositories(), 0, lines);
    return lines;
}

TEST(RepositoryManagerItemsTest, TheRepositoriesTree) {
    struct Case {
        const char* name;
        QStringList sourceDirs;
        std::vector<Repository> repositories;
        QStringList expected;
    };
    // Each repository is a path, an alias and an optional opening time. The order ignores case and
    // compares digits as numbers, so repo2 comes before Repo10. With one source folder its
    // contents stand at the top level; with two, each gets a row, and a repository outside both
    // follows them.
    const Case cases[] = {
        {"no source folder: flat, natural order",
         {},
         {{"/x/Repo10", {}, {}}, {"/x/repo2", {}, {}}, {"/y/Repo1", {}, {}}},
         {"-Repo1", "-repo2", "-Repo10"}},
        {"one source folder: folders first",
         {"/u/src/"},
         {{"/u/src/a/b/r", {}, {}}, {"/u/src/alpha", {}, {}}, {"/u/src/zeta/q", {}, {}}},
         {"+a", "  +b", "    -r", "+zeta", "  -q", "-alpha"}},
        {"two source folders, one repository outside",
         {"/u/work/clients/", "/u/src/"},
         {{"/u/src/s", {}, {}}, {"/u/work/clients/c/w", {}, {}}, {"/o/out", {}, {}}},
         {"+src", "  -s", "+work/clients", "  +c", "    -w", "-out"}},
        {"nested source folders", {"/a/", "/a/b/"}, {{"/a/b/r", {}, {}}}, {"+a", "  +b", "    -r", "+b"}},
        {"same title: both shown and marked",
         {},
         {{"/y/app", {}, {}}, {"/x/app", {}, {}}, {"/z/Docs", {}, {}}, {"/w/other", "docs", {}}},
         {"-app*", "-app*", "-docs*", "-Docs*"}},
        {"alias places by alias", {"/s/"}, {{"/s/b", "Alpha", {}}, {"/s/a", {}, {}}}, {"-a", "-Alpha"}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(tree(row.sourceDirs, row.repositories), row.expected) << row.name;
}

TEST(RepositoryManagerItemsTest, SourceFolderTitlesAndFolderPaths) {
    // The folders' common leading part is dropped: /Users/me/ goes, leaving "src" and
    // "work/clients". When one folder holds the other, the outer one still keeps its last name.
    // With nothing shared but the root, or with a single folder, the full path stays.
    EXPECT_EQ(RepositoryManagerItems::sourceDirectoryTitles({"/Users/me/src/", "/Users/me/work/clients/"}),
              (QStringList{"src", "work/clients"}));
    EXPECT_EQ(RepositoryManagerItems::sourceDirectoryTitles({"/Users/me/src/", "/Users/me/src/old/"}),
              (QStringList{"src", "old"}));
    EXPECT_EQ(RepositoryManagerItems::sourceDirectoryTitles({"/Users/me/", "/Volumes/Data/"}),
              (QStringList{"/Users/me/", "/Volumes/Data/"}));
    EXPECT_EQ(RepositoryManagerItems::sourceDirectoryTitles({"/one/"}), QStringList{"/one/"});

    RepositoryManager list(std::nullopt);
    list.sourceDirs = {"/s/"};
    list.repositories = {{"/s/a/b/c/r", {}, {}}};
    RepositoryManagerItems items;
    items.rebuild(list);
    // These references point into the rows owned by items, so another rebuild must not come
    // between them and the checks.
    const RepositoryManagerItem& a = *items.repositories().children.at(0);
    const RepositoryManagerItem& c = *a.children.at(0)->children.at(0);
    EXPECT_EQ(a.folderPath(), "a");
    // The parent path starts with a slash, while the folder path has none.
    EXPECT_EQ(c.parentPath, "/a/b");
    EXPECT_EQ(c.folderPath(), "a/b/c");
}

TEST(RepositoryManagerItemsTest, RecentHoldsAtMostFiveOpenedRepositories) {
    RepositoryManager list(std::nullopt);
    // The opening time equals the index, so a higher number was opened later. Number 3 has no time
    // and is left out, which makes 2 the fifth title instead of 3.
    for (int index = 0; index < 8; ++index)
        list.repositories.push_back({QStringLiteral("/r/%1").arg(index),
                                     {},
                                     index == 3 ? std::nullopt : std::optional<int64_t>(index)});
    RepositoryManagerItems items;
    items.rebuild(list);
    QStringList titles;
    for (const auto& item : items.recent().children)
        titles.push_back(item->title);
    EXPECT_EQ(titles, (QStringList{"7", "6", "5", "4", "2"}));
    EXPECT_EQ(items.recent().title, "Recent");
    EXPECT_EQ(items.repositories().title, "Repositories");
}

} // namespace

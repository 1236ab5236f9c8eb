/*
 * Checks how one level of a git tree becomes a sorted list of items for display. The first test
 * commits a folder, files, a link and a submodule entry, lists the top level, and then passes the
 * folder's own id and path to a second call to list its content. Names, ids and paths are compared
 * with `git ls-tree`. The second test skips the repository and gives hand-made entries to
 * makeItems, to fix the order of names that differ only in case.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Revision/GetRevisionFileTreeGitCommand.h"
#include "GitRunSupport.h"

namespace {

using Type = FileTreeItemType;
using GetRevisionFileTreeGitCommandTest = tarn::test::GitRunTest;

// Taking the first 40 characters drops the line break that `rev-parse` prints after the id.
Sha sha(const std::string& hex) {
    return *Sha::fromHexString(QString::fromStdString(hex.substr(0, 40)));
}

// Keeps the order of the items, so one comparison checks sorting, names and types together.
std::vector<std::pair<QString, Type>> namesAndTypes(const std::vector<FileTreeItem>& items) {
    std::vector<std::pair<QString, Type>> result;
    for (const FileTreeItem& item : items)
        result.emplace_back(item.fileName, item.itemType);
    return result;
}

TEST_F(GetRevisionFileTreeGitCommandTest, OneLevelSortedAsTheTreeShowsIt) {
    const std::string repo = init_repository();
    write_file("repo/b.txt", "b\n");
    write_file("repo/A/inner.txt", "i\n");
    write_file("repo/a.txt", "a\n");
    std::filesystem::permissions(path("repo/a.txt"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    write_file("repo/readme.md", "r\n");
    write_file("repo/Readme", "R\n");
    std::filesystem::create_symlink("b.txt", path("repo/link"));
    git(repo, {"add", "-A"});
    // Writes a submodule entry straight into the index, so no real submodule is needed. It must
    // follow `add -A`, which would remove the entry again because there is no lib folder on disk.
    git(repo,
        {"update-index", "--add", "--cacheinfo", "160000,1111111111111111111111111111111111111111,lib"});
    git(repo, {"commit", "--quiet", "-m", "tree"});
    const auto gitModule = *OpenRepositoryGitCommand::execute(qpath("repo"));

    tarn::test::LogCapture log;
    const auto top =
        GetRevisionFileTreeGitCommand::execute(*gitModule, sha(git(repo, {"rev-parse", "HEAD"})), "");
    ASSERT_TRUE(top.has_value()) << top.error().description().toStdString();
    // Folders come first, then files, then submodules. Case is ignored within a group: by plain
    // byte order "Readme" would stand before "a.txt".
    EXPECT_EQ(namesAndTypes(*top), (std::vector<std::pair<QString, Type>>{{"A", Type::directory},
                                                                          {"a.txt", Type::file},
                                                                          {"b.txt", Type::file},
                                                                          {"link", Type::file},
                                                                          {"Readme", Type::file},
                                                                          {"readme.md", Type::file},
                                                                          {"lib", Type::submodule}}));
    // 40960 is octal 120000, git's mode for a symbolic link. The link is logged once and still
    // listed as a file.
    EXPECT_EQ(log.linesContaining("Failed to parse item type 40960").size(), 1u);

    // Every item's id and path as git lists them.
    std::istringstream listing(git(repo, {"ls-tree", "HEAD"}));
    std::string mode, kind, id, name;
    size_t found = 0;
    // Reading by whitespace works because none of the names here contains a space.
    while (listing >> mode >> kind >> id >> name) {
        for (const FileTreeItem& item : *top) {
            if (item.fileName.toStdString() == name) {
                EXPECT_EQ(item.treeSha, sha(id)) << name;
                EXPECT_EQ(item.filePath, item.fileName);
                ++found;
            }
        }
    }
    // Proves that every item was matched; without it, names that never match would skip the checks
    // above unnoticed.
    EXPECT_EQ(found, top->size());

    // The first item is the folder "A", given the order checked above.
    const FileTreeItem& folder = top->front();
    const auto inner = GetRevisionFileTreeGitCommand::execute(*gitModule, folder.treeSha, folder.filePath);
    ASSERT_TRUE(inner.has_value());
    ASSERT_EQ(inner->size(), 1u);
    EXPECT_EQ(inner->front().filePath, QString("A/inner.txt"));

    // The id of git's empty tree gives a successful result with no items, not an error.
    const auto empty = GetRevisionFileTreeGitCommand::execute(
        *gitModule, sha("4b825dc642cb6eb9a060e54bf8d69288fbee4904"), "");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(FileTreeItemTest, SameNamesKeepTheLibraryOrder) {
    // "a" and "A" are equal when case is ignored, so they must stay in input order, with ids 1 and
    // 2 telling them apart. The folder "z" comes last in the input but moves to the front.
    std::vector<TreeEntry> entries = {{0100644, "a", Sha{1, 0, 0, 0, 0}},
                                      {0100644, "A", Sha{2, 0, 0, 0, 0}},
                                      {040000, "z", Sha{3, 0, 0, 0, 0}}};
    const auto items = *GetRevisionFileTreeGitCommand::makeItems("src", std::move(entries));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].filePath, QString("src/z"));
    EXPECT_EQ(items[1].treeSha.s0, 1u);
    EXPECT_EQ(items[2].treeSha.s0, 2u);
}

} // namespace

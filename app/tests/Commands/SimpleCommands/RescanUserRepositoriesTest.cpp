#include <filesystem>

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/SimpleCommands/RescanUserRepositoriesCommand.h"
#include "GitRunSupport.h"
#include "Services/RepositoryManager.h"
#include "Utils/FileNameBytes.h"

namespace {

class RescanUserRepositoriesTest : public tarn::test::GitRunTest {
protected:
    // src/top (a repository, with a repository inside it), src/a/b/c/deep, src/linked (a ".git" file,
    // with a repository below it), src/link (a symbolic link to a folder holding a repository),
    // src/skip/hidden and src/skipped/too.
    void SetUp() override {
        GitRunTest::SetUp();
        for (const char* repository :
             {"home/src/top", "home/src/top/inner", "home/src/a/b/c/deep", "home/src/linked/below",
              "home/src/skip/hidden", "home/src/skipped/too", "home/outside/target/repo"})
            init_repository(repository);
        write_file("home/src/linked/.git", "gitdir: /nowhere\n");
        std::filesystem::create_directory_symlink(path("home/outside/target"), path("home/src/link"));
    }

    QString source() const { return qpath("home/src"); }
};

TEST_F(RescanUserRepositoriesTest, WalkFindsOrdinaryRepositoriesDownToTheDepth) {
    struct Case {
        uint8_t depth;
        QStringList ignore;
        QStringList expected;
    };
    const QString src = source();
    const QStringList all{src + "/top", src + "/linked/below", src + "/skip/hidden", src + "/skipped/too",
                          src + "/a/b/c/deep"};
    const Case cases[] = {
        {0, {}, {}},
        {1, {}, {}},
        {2, {}, {src + "/top"}},
        {3, {}, {src + "/top", src + "/linked/below", src + "/skip/hidden", src + "/skipped/too"}},
        {5, {}, all},
        // Whole path components: "skip" skips "skip/hidden" but not "skipped".
        {5,
         {src + "/skip"},
         {src + "/top", src + "/linked/below", src + "/skipped/too", src + "/a/b/c/deep"}},
        {5,
         {src + "/skip/"},
         {src + "/top", src + "/linked/below", src + "/skipped/too", src + "/a/b/c/deep"}},
        {5,
         {src + "/a/b"},
         {src + "/top", src + "/linked/below", src + "/skip/hidden", src + "/skipped/too"}},
        {5,
         {src + "/a/b/c/deep"},
         {src + "/top", src + "/linked/below", src + "/skip/hidden", src + "/skipped/too"}},
        {5, {src + "/a/b/c/dee"}, all},
        {5, {src}, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message()
                     << "depth " << int(row.depth) << " ignore " << row.ignore.join(',').toStdString());
        QStringList found = RescanUserRepositoriesCommand::findGitRepositories(src, row.ignore, row.depth);
        found.sort();
        QStringList expected = row.expected;
        expected.sort();
        EXPECT_EQ(found, expected);
    }
    EXPECT_EQ(RescanUserRepositoriesCommand::findGitRepositories(src + "/top", {}, 1),
              QStringList{src + "/top"});
}

// A folder whose name is not UTF-8 (Latin-1 "café") is walked like any other: the repository in it is
// found, named so that its path gives back the folder's very bytes.
TEST_F(RescanUserRepositoriesTest, AFolderNamedInAnotherEncodingIsWalked) {
    const std::string folder = path("home/src/caf\xe9");
    init_repository(folder + "/repo");
    const QString repository = FileNameBytes::decode(QByteArray::fromStdString(folder + "/repo"));
    EXPECT_TRUE(RescanUserRepositoriesCommand::findGitRepositories(source(), {}, 3).contains(repository));
}

TEST_F(RescanUserRepositoriesTest, RescanFillsTheListAndSavesIt) {
    const QString file = qpath("repositories.toml");
    RepositoryManager list(file);
    list.sourceDirs = RepositoryManager::normalizeSourceDirs({source(), QDir::homePath()});
    list.repositories.push_back({qpath("home/src/top"), QStringLiteral("Top"), 1000});
    list.repositories.push_back({qpath("gone"), std::nullopt, std::nullopt});
    list.ignore = {source() + "/skip/"};

    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "keep");
        tarn::test::LogCapture log;
        RescanUserRepositoriesCommand(list).execute(reset);
        // The additions arrive on the main thread.
        QCoreApplication::processEvents();
        EXPECT_FALSE(log.linesContaining("Skip scanning new repos in '" + QDir::homePath().toStdString() +
                                         "/'. Select more specific directory")
                         .empty());
        RepositoryManager saved(file);
        saved.load();
        EXPECT_EQ(saved.repositories, list.repositories);
        EXPECT_EQ(saved.sourceDirs, list.sourceDirs);
        QStringList paths;
        for (const auto& repository : list.repositories)
            paths.push_back(repository.path);
        if (!reset) {
            // Kept: the known entries with their alias and time, and the ignored folder.
            EXPECT_EQ(list.repositories.front(),
                      (RepositoryManager::Repository{qpath("home/src/top"), "Top", 1000}));
            EXPECT_TRUE(paths.contains(qpath("gone")));
            // The ignored folder by whole path components: "skip/" leaves "skipped" to the scan.
            EXPECT_FALSE(paths.contains(source() + "/skip/hidden"));
            EXPECT_TRUE(paths.contains(source() + "/skipped/too"));
            EXPECT_EQ(paths.size(), 5);
        } else {
            EXPECT_TRUE(list.ignore.isEmpty());
            EXPECT_EQ(paths.size(), 5);
            EXPECT_FALSE(paths.contains(qpath("gone")));
            for (const auto& repository : list.repositories)
                EXPECT_FALSE(repository.alias || repository.opened);
        }
    }
}

// A tree with a repository inside another, a linked worktree, a submodule checkout, a symbolic link to a
// repository and ignored folders, scanned at depths 0, 1 and 5 and then a second time.
TEST_F(RescanUserRepositoriesTest, FixtureTreeGivesExactlyTheOrdinaryRepositories) {
    const std::string tree = "tree";
    init_repository(tree);
    commit_file(tree, "root.txt", "1", "first");
    const std::string app = init_repository(tree + "/group/app");
    commit_file(app, "a.txt", "1", "first");
    init_repository(tree + "/group/app/nested");
    const std::string lib = init_repository("library");
    commit_file(lib, "l.txt", "1", "first");
    const std::string host = init_repository(tree + "/host");
    commit_file(host, "h.txt", "1", "first");
    git(host, {"-c", "protocol.file.allow=always", "submodule", "add", lib, "lib"});
    git(app, {"worktree", "add", path(tree + "/work/app-feature"), "-b", "feature"});
    init_repository("outside/linked-target");
    std::filesystem::create_directory_symlink(path("outside"), path(tree + "/work/link"));
    init_repository(tree + "/ignored/one");
    init_repository(tree + "/ignoredtoo/two");
    init_repository(tree + "/deep/1/2/four");
    init_repository(tree + "/deep/1/2/3/five");

    const QString root = qpath(tree);
    struct Case {
        uint8_t depth;
        QStringList expected;
    };
    const Case cases[] = {
        {0, {}},
        {1, {root}},
        {5, {root}},
    };
    // The tree's root is a repository itself, so nothing below it is listed; without it the walk goes on.
    for (const Case& row : cases) {
        SCOPED_TRACE(int(row.depth));
        EXPECT_EQ(RescanUserRepositoriesCommand::findGitRepositories(root, {root + "/ignored"}, row.depth),
                  row.expected);
    }
    std::filesystem::rename(path(tree + "/.git"), path("tree-git"));
    const Case inner[] = {
        {0, {}},
        {1, {}},
        {5, {root + "/deep/1/2/four", root + "/group/app", root + "/host", root + "/ignoredtoo/two"}},
    };
    for (const Case& row : inner) {
        SCOPED_TRACE(int(row.depth));
        QStringList found =
            RescanUserRepositoriesCommand::findGitRepositories(root, {root + "/ignored"}, row.depth);
        found.sort();
        EXPECT_EQ(found, row.expected);
    }

    RepositoryManager list(qpath("repositories.toml"));
    list.sourceDirs = RepositoryManager::normalizeSourceDirs({root});
    list.ignore = {root + "/ignored/"};
    RescanUserRepositoriesCommand(list).execute(false);
    QCoreApplication::processEvents();
    const std::vector<RepositoryManager::Repository> first = list.repositories;
    EXPECT_EQ(first.size(), 4u);
    RescanUserRepositoriesCommand(list).execute(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.repositories, first);

    // A dropped folder is scanned the same way, and the list is saved.
    RepositoryManager dropped(qpath("dropped.toml"));
    EXPECT_EQ(RescanUserRepositoriesCommand(dropped).scanFolder(root + "/group/"),
              QStringList{root + "/group/app"});
    RepositoryManager saved(qpath("dropped.toml"));
    saved.load();
    EXPECT_EQ(saved.repositories, dropped.repositories);
    ASSERT_EQ(saved.repositories.size(), 1u);
}

TEST(RepositoryManagerTest, SourceFoldersEndWithOneSlash) {
    EXPECT_EQ(RepositoryManager::normalizeSourceDirs({"/a", "/b/"}), (QStringList{"/a/", "/b/"}));
}

} // namespace

#include <filesystem>

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/SimpleCommands/RescanUserRepositoriesCommand.h"
#include "GitRunSupport.h"
#include "Services/RepositoryManager.h"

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
        // A prefix of text: "skip" also skips "skipped".
        {5, {src + "/skip"}, {src + "/top", src + "/linked/below", src + "/a/b/c/deep"}},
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
            EXPECT_FALSE(paths.contains(source() + "/skipped/too"));
            EXPECT_EQ(paths.size(), 4);
        } else {
            EXPECT_TRUE(list.ignore.isEmpty());
            EXPECT_EQ(paths.size(), 5);
            EXPECT_FALSE(paths.contains(qpath("gone")));
            for (const auto& repository : list.repositories)
                EXPECT_FALSE(repository.alias || repository.opened);
        }
    }
}

TEST(RepositoryManagerTest, SourceFoldersEndWithOneSlash) {
    EXPECT_EQ(RepositoryManager::normalizeSourceDirs({"/a", "/b/"}), (QStringList{"/a/", "/b/"}));
}

} // namespace

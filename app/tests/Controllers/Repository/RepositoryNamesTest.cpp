/*
 * Checks how tabs are titled when repositories share a folder name. The first test passes plain
 * path lists to the naming functions and touches no disk. The fixture tests then build real
 * repositories, a submodule and linked worktrees, open a controller on each and read its window
 * title. In those tests the title follows from the list last given to updateRepositoryNames, so
 * that call comes before each title check.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Controllers/Repository/RepositoryNames.h"
#include "GitRunSupport.h"
#include "Platform/NotificationCenter.h"
#include "RefreshControllerSupport.h"
#include "TwoAppsAndASubmodule.h"

namespace {

TEST(RepositoryNames, SameFolderNamesAreToldApartByTheFirstDifferingFolder) {
    const std::vector<RepositoryListEntry> list = {
        {"/home/me/work/app", std::nullopt},
        {"/home/me/home/app/", std::nullopt},
        {"/srv/tool", QStringLiteral("Tool")},
        {"/srv/lib", std::nullopt},
    };
    // Folders are compared from the end: "app" equals "app", then "work" differs from "home", so
    // those two become the suffixes. The trailing slash of the second path makes no difference.
    EXPECT_EQ(RepositoryNames::repositoryName(list[0], list), "app (work)");
    EXPECT_EQ(RepositoryNames::repositoryName(list[1], list), "app (home)");
    EXPECT_EQ(RepositoryNames::repositoryName(list[3], list), "lib");
    // An alias wins, also over another repository's alias of the same folder name.
    const std::vector<RepositoryListEntry> aliased = {{"/a/app", QStringLiteral("Mine")}, {"/b/app", {}}};
    EXPECT_EQ(RepositoryNames::repositoryName(aliased[0], aliased), "Mine");
    // The other "app" goes by its alias "Mine", so this name is no longer ambiguous and gets no
    // suffix.
    EXPECT_EQ(RepositoryNames::repositoryName(aliased[1], aliased), "app");
    // Running out of folders adds nothing.
    EXPECT_EQ(RepositoryNames::firstDifferingComponent("/x/app", "/y/x/app"), std::nullopt);
    // The list holds the path itself too; only "/w/two/app" clashes with it.
    EXPECT_EQ(RepositoryNames::nestedName("/w/one/app", {"/w/two/app", "/w/one/app"}), "app (one)");
    EXPECT_EQ(RepositoryNames::windowTitle(std::nullopt, std::nullopt), "Repository Manager");
    EXPECT_EQ(RepositoryNames::windowTitle(QStringLiteral("Main"), QStringLiteral("lib")), "Main: lib");
}

class RepositoryNamesGitTest : public tarn::test::TwoAppsAndASubmoduleTest {
protected:
    std::shared_ptr<tarn::test::TestRepositoryController> open(const std::string& path) {
        const auto opened = tarn::test::openRepository(path);
        // Null lets the caller's ASSERT_TRUE end the test before the controller is used.
        if (!opened.module)
            return nullptr;
        return std::make_shared<tarn::test::TestRepositoryController>(opened.module, opened.store, &center_);
    }
    // Controllers keep to this one center by address; as a fixture member it outlives the test's
    // local pointers.
    NotificationCenter center_;
};

TEST_F(RepositoryNamesGitTest, TwoAppsAndASubmoduleAreTitledApart) {
    const TwoAppsAndASubmodule apps = makeTwoAppsAndASubmodule();

    const std::vector<RepositoryListEntry> list = {{QString::fromStdString(apps.work), std::nullopt},
                                                   {QString::fromStdString(apps.home), std::nullopt}};
    auto first = open(apps.work);
    auto second = open(apps.home);
    ASSERT_TRUE(first && second);
    first->updateRepositoryNames(list);
    second->updateRepositoryNames(list);
    EXPECT_EQ(first->windowTitle(), "app (work)");
    EXPECT_EQ(second->windowTitle(), "app (home)");

    auto submodule = open(apps.submodule);
    ASSERT_TRUE(submodule);
    // Only the parent is listed, so the prefix is its alias and "lib" comes without an entry of
    // its own.
    const std::vector<RepositoryListEntry> aliased = {
        {QString::fromStdString(apps.work), QStringLiteral("Main")}};
    submodule->updateRepositoryNames(aliased);
    EXPECT_EQ(submodule->windowTitle(), "Main: lib");
}

TEST_F(RepositoryNamesGitTest, SameNamedWorktreesFindEachOtherAndAreNamedAfterTheMainRepository) {
    const std::string main = init_repository("src/app");
    commit_file(main, "a.txt", "1", "first");
    git(main, {"worktree", "add", "-b", "one", root() + "/a/feature"});
    git(main, {"worktree", "add", "-b", "two", root() + "/b/feature"});
    git(main, {"worktree", "add", "-b", "three", root() + "/c/gone"});
    // The entry for "gone" stays but no longer says where its worktree is; the search for a
    // namesake must get past it.
    ASSERT_TRUE(std::filesystem::remove(main + "/.git/worktrees/gone/gitdir"));

    auto first = open(root() + "/a/feature");
    ASSERT_TRUE(first);
    EXPECT_EQ(RepositoryController::sameNamedWorktreePath(*first->gitModule()),
              QString::fromStdString(root() + "/b/feature"));
    first->updateRepositoryNames({{QString::fromStdString(main), QStringLiteral("Main")}});
    EXPECT_EQ(first->windowTitle(), "Main: feature (a)");
    // Without an alias the prefix falls back to the main repository's folder, "app" from
    // "src/app"; the suffix "(a)" does not depend on the list.
    first->updateRepositoryNames({});
    EXPECT_EQ(first->windowTitle(), "app: feature (a)");

    auto main_tab = open(main);
    ASSERT_TRUE(main_tab);
    EXPECT_EQ(RepositoryController::parentRepositoryNameOf(*main_tab->gitModule(), {}), std::nullopt);
}

} // namespace

/*
 * Checks that a repository's worktrees are looked up by head with one entry per head, and that the
 * section is visible when there is a worktree or, failing that, when a user default says so.
 * Worktree values are built directly, so no git repository is needed, and the defaults live in a
 * file inside a temporary folder.
 */
#include <QTemporaryDir>

#include "Models/RepositoryWorktrees.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"

#include <gtest/gtest.h>

namespace {

const QString kMain = QStringLiteral("refs/heads/main");
const QString kDetached = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

TEST(RepositoryWorktreesTest, LaterWorktreesTakeASharedHeadInTheLookup) {
    const Worktree primary("/repo", kMain, true, true);
    const Worktree sameBranch("/wt/forced", kMain, false, false);
    const Worktree firstDetached("/wt/one", kDetached, false, false);
    const Worktree secondDetached("/wt/two", kDetached, false, false);
    const Worktree topic("/wt/topic", "refs/heads/topic", false, false);
    const RepositoryWorktrees worktrees(primary, {firstDetached, sameBranch, secondDetached, topic});

    EXPECT_EQ(worktrees.items().size(), 4u);
    // items() counts the four worktrees of the list and leaves the primary out, while the lookup
    // covers all five. They share three heads and the later one wins, so /wt/forced displaces
    // /repo and /wt/two displaces /wt/one.
    const auto& lookup = worktrees.worktreesByFullReference();
    EXPECT_EQ(lookup.size(), 3);
    EXPECT_EQ(*lookup.find(kMain), sameBranch);
    EXPECT_EQ(*lookup.find(kDetached), secondDetached);
    EXPECT_EQ(*lookup.find("refs/heads/topic"), topic);

    const RepositoryWorktrees onlyPrimary(primary, {});
    EXPECT_EQ(*onlyPrimary.worktreesByFullReference().find(kMain), primary);
}

TEST(RepositoryWorktreesTest, VisibleWithAnyWorktreeElseAsTheUserDefaultSays) {
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath("defaults.json"));
    // With the default registered as false, the empty list stays hidden until the explicit set()
    // below, so a visible result in between can only come from the worktrees themselves.
    byKey(defaults).registerDefaults({{"showWorktrees", false}});
    const Worktree primary("/repo", kMain, true, true);

    EXPECT_FALSE(RepositoryWorktrees::empty()->isVisible(defaults));
    EXPECT_TRUE(RepositoryWorktrees(primary, {}).isVisible(defaults));
    EXPECT_TRUE(
        RepositoryWorktrees(std::nullopt, {Worktree("/wt", kMain, false, false)}).isVisible(defaults));
    byKey(defaults).set("showWorktrees", true);
    EXPECT_TRUE(RepositoryWorktrees::empty()->isVisible(defaults));
}

TEST(RepositoryWorktreesTest, WorktreesDifferingOnlyInActivityDiffer) {
    EXPECT_NE(Worktree("/wt", kMain, false, false), Worktree("/wt", kMain, false, true));
    EXPECT_EQ(Worktree("/wt", kMain, false, true), Worktree("/wt", kMain, false, true));
}

} // namespace

// The remote operations that run without a sheet, reached in the composed application as a user reaches
// them, over a clone ("local") of a bare remote that another clone ("work") moves on: the Alt form of the
// Repository menu's push, the fast-forward of a branch to its upstream from the sidebar, and the Alt form
// of the sidebar's pull items.

#include <filesystem>
#include <string>

#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Remotes/PullWindowController.h"
#include "Controllers/Sheets/Remotes/PushWindowController.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "SidebarMenuChoice.h"
#include "UI/Sidebar/SidebarController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::findItem;
using tarn::test::waitUntil;

class QuickRemoteCommandsInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // The remote has main and topic; local is a clone of it with topic tracked and main checked out.
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        init_repository("work");
        commit_file("work", "a.txt", "one\n", "First");
        git("work", {"branch", "topic"});
        git(root(), {"clone", "--quiet", "--bare", path("work"), path("served/remote.git")});
        git(root(), {"clone", "--quiet", path("served/remote.git"), path("local")});
        git("local", {"config", "user.name", "Tarn Test"});
        git("local", {"config", "user.email", "test@example.com"});
        git("local", {"branch", "--quiet", "--track", "topic", "origin/topic"});
    }
    void TearDown() override {
        byKey(UserDefaults::standard()).removeObjectForKey(QStringLiteral("pushSheetPushAllTags"));
        ComposedApplicationTest::TearDown();
    }

    // A commit made in work and pushed to the remote's branch, which local has not fetched.
    std::string advanceRemote(const std::string& file, const std::string& branch) {
        git("work", {"checkout", "--quiet", branch});
        const std::string id = commit_file("work", file, file + "\n", "Remote " + file);
        git("work", {"push", "--quiet", path("served/remote.git"), "HEAD:" + branch});
        return id;
    }
    // The commit a reference names in folder, or "" when there is none.
    std::string commitOf(const std::string& folder, const std::string& reference) {
        const tarn::test::ProcessOutput out =
            git_result(folder, {"rev-parse", "--verify", "--quiet", reference + "^{commit}"});
        return out.exit_code == 0 ? out.out.substr(0, 40) : std::string();
    }
    std::string config(const std::string& key) {
        const tarn::test::ProcessOutput out = git_result("local", {"config", key});
        return out.exit_code == 0 ? out.out.substr(0, out.out.size() - 1) : std::string();
    }

    Window& openLocal() {
        Window& tab = open("local");
        EXPECT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        return tab;
    }
    // Waits until the tab's jobs (the operation and the refresh it asks for) have ended.
    static void settle(Window& tab) {
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
            QCoreApplication::processEvents();
        }
    }
    template <typename Sheet> static bool shows(Window& tab) {
        return dynamic_cast<Sheet*>(tab.sheetPresenter().currentSheet()) != nullptr;
    }
};

} // namespace

// Alt held while choosing Repository > Push… pushes a branch without upstream to the only remote, sets the
// upstream to what it made there, and takes every tag along when the push sheet last pushed all tags.
TEST_F(QuickRemoteCommandsInTheApplicationTest, AltPushOfANewBranchGoesToTheOnlyRemoteWithItsTags) {
    git("local", {"checkout", "--quiet", "-b", "feature"});
    const std::string feature = commit_file("local", "f.txt", "f\n", "Feature");
    git("local", {"tag", "v1", "main"});
    byKey(UserDefaults::standard()).set(QStringLiteral("pushSheetPushAllTags"), true);
    Window& tab = openLocal();

    QWidget* window = &mainWindow(tab);
    QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
    QAction* push = findItem(*mainWindow(tab).menuBar(), QStringLiteral("Push\u2026"));
    ASSERT_TRUE(push);
    push->trigger();
    QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(shows<PushWindowController>(tab));
    ASSERT_TRUE(waitUntil([&] { return commitOf("served/remote.git", "refs/heads/feature") == feature; }));
    settle(tab);
    EXPECT_EQ(commitOf("served/remote.git", "refs/tags/v1"), commitOf("local", "main"));
    EXPECT_EQ(config("branch.feature.remote"), "origin");
    EXPECT_EQ(config("branch.feature.merge"), "refs/heads/feature");
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
}

// "Fast-Forward to" of a branch even with its upstream as last fetched brings it to what the remote has
// now: the checked-out branch with its working tree, another branch without touching the working tree.
TEST_F(QuickRemoteCommandsInTheApplicationTest, FastForwardBringsABranchToWhatTheRemoteHasNow) {
    const std::string mainTip = advanceRemote("m.txt", "main");
    const std::string topicTip = advanceRemote("t.txt", "topic");
    Window& tab = openLocal();
    const struct {
        const char* branch;
        const std::string& tip;
        const char* arrived;
    } cases[] = {
        {"main", mainTip, "local/m.txt"},
        {"topic", topicTip, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        const QString branch = QString::fromLatin1(c.branch);
        ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(
            *controller(tab).sidebarController(), SidebarGroup::branches, branch,
            QStringLiteral("Fast-Forward to 'origin/") + branch + QStringLiteral("'")));
        ASSERT_TRUE(waitUntil([&] { return commitOf("local", c.branch) == c.tip; }));
        settle(tab);
        EXPECT_FALSE(tab.sheetPresenter().hasSheets());
        EXPECT_EQ(git("local", {"symbolic-ref", "--short", "HEAD"}), "main\n");
        if (c.arrived)
            EXPECT_EQ(read_file(c.arrived), "m.txt\n");
    }
    EXPECT_FALSE(std::filesystem::exists(path("local/t.txt")));
    EXPECT_EQ(git("local", {"status", "--porcelain"}), "");
}

// With Alt held, the sidebar's pull items pull at once instead of opening the pull sheet: the checked-out
// branch's own upstream, and a remote branch chosen from the remote's branches, which the pull names.
TEST_F(QuickRemoteCommandsInTheApplicationTest, AltPullItemsPullAtOnce) {
    const std::string mainTip = advanceRemote("m.txt", "main");
    git("work", {"checkout", "--quiet", "-b", "other"});
    const std::string otherTip = commit_file("work", "o.txt", "o\n", "Other");
    git("work", {"push", "--quiet", path("served/remote.git"), "other"});
    git("local", {"fetch", "--quiet", "origin"});
    Window& tab = openLocal();
    const struct {
        SidebarGroup group;
        const char* row;
        const char* item;
        const std::string& arrives;
    } cases[] = {
        {SidebarGroup::branches, "main", "Pull 'origin/main'", mainTip},
        {SidebarGroup::remotes, "other", "Pull into 'main'", otherTip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(), c.group,
                                                      QString::fromLatin1(c.row), QString::fromUtf8(c.item),
                                                      true));
        EXPECT_FALSE(shows<PullWindowController>(tab));
        ASSERT_TRUE(waitUntil([&] { return commitOf("local", "main") == c.arrives; }));
        settle(tab);
        EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    }
}

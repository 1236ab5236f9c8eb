/*
 * Checks when a repository counts as dirty and how RepositoryStatusManager passes that state on to
 * tabs. The fixture builds a real repository with one commit for each tab, FakeTabs hands the tabs
 * to the manager, and the tests then look at the dirty flags, the time of the last update or the
 * pending delayed action. The interval and the off switch are written to the same defaults that
 * the manager was constructed with.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Application/RepositoryStatusManager.h"
#include "Controllers/WindowManager/RepositoryTabs.h"
#include "Git/Commands/RepositoryStatus/IsRepositoryDirtyGitCommand.h"
#include "GitRunSupport.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaultsByKey.h"
#include "RefreshControllerSupport.h"

using tarn::test::TestRepositoryController;
using tarn::test::waitUntil;

namespace {

class FakeTabs : public RepositoryTabs {
public:
    std::shared_ptr<TabContext> mainWindowRepositoryController() const override { return main; }
    // The two vectors differ in element type, so the result is built from an iterator range, which
    // converts each pointer to TabContext.
    std::vector<std::shared_ptr<TabContext>> repositoryControllers() const override {
        return {all.begin(), all.end()};
    }

    // Stays null in the tests about timing, where the manager gets no front tab and an empty list.
    std::shared_ptr<RepositoryController> main;
    std::vector<std::shared_ptr<RepositoryController>> all;
};

class RepositoryStatusManagerTest : public tarn::test::GitRunTest {
protected:
    std::shared_ptr<TestRepositoryController> tab(const std::string& name) {
        const std::string repo = init_repository(name);
        // The commit makes a.txt a tracked file, so a later write to it counts as a change.
        commit_file(repo, "a.txt", "1", "first");
        const auto opened = tarn::test::openRepository(repo);
        return std::make_shared<TestRepositoryController>(opened.module, opened.store, &center_);
    }

    // Controllers take its address. As a fixture member it outlives the controllers that the test
    // bodies hold.
    NotificationCenter center_;
};

} // namespace

TEST_F(RepositoryStatusManagerTest, UntrackedFilesAloneAreClean) {
    const auto controller = tab("repo");
    const auto& module = *controller->gitModule();
    write_file("repo/new.txt", "untracked");
    EXPECT_FALSE(IsRepositoryDirtyGitCommand::execute(module));
    EXPECT_FALSE(IsRepositoryDirtyGitCommand::executeBt(module));
    write_file("repo/a.txt", "changed");
    EXPECT_TRUE(IsRepositoryDirtyGitCommand::execute(module));
    EXPECT_TRUE(IsRepositoryDirtyGitCommand::executeBt(module));
}

TEST_F(RepositoryStatusManagerTest, UpdateChecksTheBackgroundTabsOnly) {
    FakeTabs tabs;
    const auto front = tab("front");
    const auto back = tab("back");
    write_file("front/a.txt", "changed");
    write_file("back/a.txt", "changed");
    // The front tab is also in the full list, so the manager has to leave it out itself. Both work
    // trees are changed, so a flag that stays false in front means the tab was skipped.
    tabs.main = front;
    tabs.all = {front, back};
    const auto manager = std::make_shared<RepositoryStatusManager>(tabs, defaults());

    manager->updateOtherWindows();
    EXPECT_TRUE(waitUntil([&] { return back->isWorkingDirectoryDirty(); }));
    EXPECT_FALSE(front->isWorkingDirectoryDirty());
    EXPECT_TRUE(manager->lastUpdateTime().has_value());
}

TEST_F(RepositoryStatusManagerTest, UpdateIsDueAfterTheInterval) {
    FakeTabs tabs;
    const auto manager = std::make_shared<RepositoryStatusManager>(tabs, defaults());
    // Without an earlier update there is no interval to wait for.
    EXPECT_TRUE(manager->isUpdateDue());
    manager->updateOtherWindows();
    const QDateTime last = *manager->lastUpdateTime();
    // Interval setting, seconds since the last update, expected answer. An interval of 0 still
    // waits about a minute: 59 seconds are too few, 61 are enough.
    const std::tuple<qint64, int, bool> cases[] = {
        {0, 59, false}, {0, 61, true}, {300, 299, false}, {300, 301, true}, {60, 61, true},
    };
    for (const auto& [interval, seconds, due] : cases) {
        byKey(defaults()).set(QStringLiteral("automaticStatusUpdateInterval"), interval);
        EXPECT_EQ(manager->isUpdateDue(last.addSecs(seconds)), due) << interval << " " << seconds;
    }
}

TEST_F(RepositoryStatusManagerTest, DisabledUpdateSchedulesNothing) {
    FakeTabs tabs;
    const auto manager = std::make_shared<RepositoryStatusManager>(tabs, defaults());
    byKey(defaults()).set(QStringLiteral("disableAutomaticStatusUpdate"), true);
    manager->applicationDidBecomeActive();
    // Either no action at all or one that isn't pending will do.
    EXPECT_FALSE(manager->delayedAction() && manager->delayedAction()->isPending());
    EXPECT_FALSE(manager->lastUpdateTime());

    byKey(defaults()).set(QStringLiteral("disableAutomaticStatusUpdate"), false);
    manager->applicationDidBecomeActive();
    ASSERT_TRUE(manager->delayedAction());
    EXPECT_TRUE(manager->delayedAction()->isPending());
    // Keeps the scheduled update from firing after the test.
    manager->delayedAction()->cancel();
}

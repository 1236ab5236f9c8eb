/*
 * Builds a layout menu over a real repository with one commit and checks what it offers, stores
 * and announces. The tests fill a new QMenu through layoutMenuNeedsUpdate whenever they read the
 * items or run one by title, so check marks reflect the state at that moment. Results are read
 * from three places: the test's defaults, the worktree settings file on disk, and one shared event
 * list in which the hooks record their calls in order.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include "Controllers/Commit/FileListLayoutMenu.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controls/FileListView/ChangedFileOutlineView.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/RepositorySettings.h"
#include "GitRunSupport.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaultsByKey.h"

namespace {

class FileListLayoutMenuTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        const std::string repository = init_repository();
        commit_file(repository, "a.txt", "a\n", "first");
        settings_ = std::make_unique<RepositorySettings>(
            OpenRepositoryGitCommand::execute(QString::fromStdString(repository)).value());
        FileListLayoutMenu::Hooks hooks;
        // Looks settings_ up at each call instead of capturing the raw pointer, so after
        // settings_.reset() the same menu gets null from this hook.
        hooks.settings = [this] { return settings_.get(); };
        hooks.hasWorkingTree = [] { return true; };
        hooks.refreshStatus = [this] { events_.push_back("refresh"); };
        hooks.updateStatusLabel = [this](bool hide, bool show) {
            // One string holds both flags: hide false and show true give "label - show", hide true
            // and show false give "label hide -".
            events_.push_back(std::string("label ") + (hide ? "hide" : "-") + " " + (show ? "show" : "-"));
        };
        menu_ = std::make_unique<FileListLayoutMenu>(hooks, &defaults());
    }

    // The visible items as "title", with "*" for a check mark; "-" for a separator.
    std::vector<std::string> items() {
        QMenu menu;
        menu_->layoutMenuNeedsUpdate(menu);
        std::vector<std::string> result;
        for (QAction* action : menu.actions()) {
            if (!action->isVisible())
                continue;
            result.push_back(action->isSeparator()
                                 ? "-"
                                 : action->text().toStdString() + (action->isChecked() ? " *" : ""));
        }
        return result;
    }
    void choose(const QString& title) {
        QMenu menu;
        // The actions exist only after this call, so the menu has to be filled before a title can
        // be looked up.
        menu_->layoutMenuNeedsUpdate(menu);
        for (QAction* action : menu.actions()) {
            // The cast is made for the matching action only, which must be a
            // MenuItemWithActionHandler. A title that matches nothing runs nothing and does not
            // fail here; the caller's expectations have to notice.
            if (action->text() == title)
                static_cast<MenuItemWithActionHandler*>(action)->runActionHandler();
        }
    }
    std::string file() { return settings_->gitModule->worktreeConfigUrl().toStdString(); }

    std::unique_ptr<RepositorySettings> settings_;
    std::unique_ptr<FileListLayoutMenu> menu_;
    std::vector<std::string> events_;
};

TEST_F(FileListLayoutMenuTest, TheCheckedLayoutFollowsTheStoredDefault) {
    struct Case {
        QVariant stored;
        const char* checked;
    };
    // An invalid QVariant stands for no stored choice; both it and "combined" must check the tree
    // layout.
    const Case cases[] = {{QVariant(), "View as Tree"},
                          {QStringLiteral("combined"), "View as Tree"},
                          {QStringLiteral("list"), "View as List"},
                          {QStringLiteral("combinedList"), "View as Combined List"}};
    for (const Case& c : cases) {
        // Each case overwrites the value of the case before it, and items() then fills a new menu,
        // so no check mark carries over.
        byKey(defaults()).set(Settings::fileListLayout.key, c.stored);
        std::vector<std::string> expected = {"View as Tree",          "View as List",
                                             "View as Combined List", "-",
                                             "Hide Untracked Files",  "Show Ignored Files"};
        for (std::string& item : expected) {
            if (item == c.checked)
                item += " *";
        }
        EXPECT_EQ(items(), expected) << c.checked;
    }
}

TEST_F(FileListLayoutMenuTest, ChoosingALayoutStoresItAndTellsEveryList) {
    int heard = 0;
    const ObserverToken token =
        defaults().observe(Settings::fileListLayout, [&](const Notification&) { ++heard; });
    choose(QStringLiteral("View as Combined List"));
    EXPECT_EQ(byKey(defaults()).stringForKey(Settings::fileListLayout.key), QStringLiteral("combinedList"));
    EXPECT_EQ(heard, 1);
}

TEST_F(FileListLayoutMenuTest, TheTwoSwitchesExcludeEachOther) {
    choose(QStringLiteral("Show Ignored Files"));
    EXPECT_TRUE(menu_->showIgnoredFiles());
    choose(QStringLiteral("Hide Untracked Files"));
    EXPECT_FALSE(menu_->showIgnoredFiles());
    // Read back from disk, not from the held settings, which proves that the switch was written to
    // the file.
    EXPECT_TRUE(WorktreeConfig::loadFromDisk(*settings_->gitModule).config->hideUntrackedFiles());
    EXPECT_EQ(settings_->worktreeSettingsUpdateTime,
              FileManager::modificationDate(QString::fromStdString(file())));
    choose(QStringLiteral("Show Ignored Files"));
    // Turning ignored files on has cleared the other switch in the file too, not just in the menu.
    EXPECT_FALSE(WorktreeConfig::loadFromDisk(*settings_->gitModule).config->hideUntrackedFiles());
    // Three choices give three pairs: ignored files on, untracked files hidden (which turns
    // ignored files off), ignored files on again. In each pair the refresh comes before the label
    // update.
    EXPECT_EQ(events_, (std::vector<std::string>{"refresh", "label - show", "refresh", "label hide -",
                                                 "refresh", "label - show"}));

    // Turning ignored files off writes nothing.
    const auto written = FileManager::modificationDate(QString::fromStdString(file()));
    choose(QStringLiteral("Show Ignored Files"));
    EXPECT_FALSE(menu_->showIgnoredFiles());
    EXPECT_EQ(FileManager::modificationDate(QString::fromStdString(file())), written);
}

TEST_F(FileListLayoutMenuTest, AnUnreadableSettingsFileLeavesTheHeldSettingsInPlace) {
    // These two fields have nothing to do with the switch chosen below. They are set in memory
    // only, so finding them afterwards shows that the new settings were built from the held ones.
    WorktreeConfig::Fields fields;
    fields.draftMessage = QStringLiteral("a draft");
    fields.hiddenReferences = {QStringLiteral("refs/heads/old")};
    settings_->worktreeConfig = std::make_shared<const WorktreeConfig>(fields);
    // A folder where the file should be can be neither read nor set aside.
    std::filesystem::create_directories(file() + "/inside");
    choose(QStringLiteral("Hide Untracked Files"));
    // An assertion that ends the test, because the lines below dereference the pointer.
    ASSERT_NE(settings_->worktreeConfig, nullptr);
    EXPECT_TRUE(settings_->worktreeConfig->hideUntrackedFiles());
    EXPECT_EQ(settings_->worktreeConfig->draftMessage(), QStringLiteral("a draft"));
    EXPECT_EQ(settings_->worktreeConfig->hiddenReferences(), QStringList{QStringLiteral("refs/heads/old")});
    // The inner folder still stands, so the toggle neither removed nor replaced what blocks the
    // file.
    EXPECT_TRUE(std::filesystem::is_directory(file() + "/inside"));
}

TEST_F(FileListLayoutMenuTest, AGoneTabGivesAnEmptyMenu) {
    settings_.reset();
    EXPECT_TRUE(items().empty());
    // Called directly, since the empty menu has no item to choose; with null settings it must
    // return without running a hook.
    menu_->toggleHideUntrackedFiles();
    EXPECT_TRUE(events_.empty());
}

} // namespace

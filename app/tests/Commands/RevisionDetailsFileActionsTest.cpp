// The commit details' changed-file menu reaches the commands that carry out its items: here the
// repository's own file command, run with the file or folder and the commit it was chosen on.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "Commands/RevisionDetailsFileActions.h"
#include "Commands/RunCustomCommand.h"
#include "Controllers/RevisionDetails/RevisionChangesMenuModel.h"
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionFileTreeModel.h"
#include "Controllers/RevisionDetails/RevisionFileTreeTabController.h"
#include "Controls/FileListView/FileListViewItem.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "LoadedRepositorySupport.h"
#include "Models/CustomCommandEnvironment.h"
#include "RevisionDetailsFixture.h"
#include "UI/Diff/FileContentView.h"
#include "UI/Diff/FileDiffView.h"

namespace {

// Replaces the shared command runner with one that only records, so no script is started and the
// tests can compare which command would have run, on which path and at which commit.
class RevisionDetailsFileActionsTest : public tarn::test::LoadedRevisionDetailsTest {
protected:
    void SetUp() override {
        LoadedRevisionDetailsTest::SetUp();
        // The runner belongs to a shared object that outlives the fixture, so the old one is kept
        // for TearDown.
        saved_ = RunCustomCommand::shared().runner;
        RunCustomCommand::shared().runner = [this](
                                                TabContext&, const CustomCommand& command,
                                                const std::shared_ptr<const CustomCommandEnvironment>& env) {
            // Expands to path and commit joined by a bar, such as "docs|" followed by the commit's
            // sha. A missing environment is recorded as an empty string, which no test's expected
            // text matches.
            ran_.push_back({command.name(), env ? env->expandVariables("${file}|${sha}", false) : QString()});
        };
    }
    // Adds a commit whose two files share the folder docs, which gives the changes tree a folder
    // row, and the commands file the menus are built from.
    void addToRepository() override {
        write_file(repository_ + "/docs/intro.md", "intro\n");
        write_file(repository_ + "/docs/guide.md", "guide\n");
        git(repository_, {"add", "docs"});
        git(repository_, {"commit", "-q", "-m", "Docs"});
        // rev-parse ends its output with a newline, which has to go before the id is parsed and
        // compared.
        ids["docs"] = tarn::test::trimmedLine(git(repository_, {"rev-parse", "HEAD"}));
        // Both commands are called "Tools/Show" and differ in their target. The slash makes Tools
        // a submenu, which is why the tests look the item up as Tools, then Show.
        write_file(
            repository_ + "/.git/tarn/custom-commands.json",
            R"([{"target": "file", "name": "Tools/Show", "action": {"type": "sh", "script": "echo", "showOutput": false, "waitForExit": true}},
                       {"target": "repository", "name": "Tools/Show", "action": {"type": "cancel"}}])");
    }
    void TearDown() override {
        // The recording runner captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        RunCustomCommand::shared().runner = saved_;
        LoadedRevisionDetailsTest::TearDown();
    }

    RunCustomCommand::Runner saved_;
    // The command's name and the expanded path and commit of each run, in the order they ran.
    std::vector<std::pair<QString, QString>> ran_;
};

// Passes the row to the tab directly, without a list view, so it covers the path from menu item to
// command alone.
TEST_F(RevisionDetailsFileActionsTest, AFileCommandOfTheMenuRunsOnTheChosenFileAndCommit) {
    // Without loaded commands the menu would have no Tools entry, so this fails early with a
    // clearer cause.
    ASSERT_TRUE(controller_->repositoryData()->customCommands());
    RevisionDetailsController pane(host_, RevisionDetailsControllerMode::mainWindow, nullptr, &defaults(),
                                   &center_);
    RevisionDetailsFileActions::install(*controller_, pane);
    ASSERT_TRUE(pane.changesTab().fileAction);
    const Sha second = Sha::parsing(std::string_view(ids["second"]));
    pane.show(controller_->gitModule(), std::make_shared<RevisionDiffTarget::Revision>(second), std::nullopt);
    // The details are loaded by a job. Its end alone is not enough, as the details must have
    // arrived too, and events are processed so that they can.
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return !pane.loadFullRevisionDetailsJob() && pane.fullRevisionDetails();
    }));
    const auto& files = pane.fullRevisionDetails()->changedFiles();
    ASSERT_FALSE(files.empty());
    const FileListView::Component row = FileListView::Component::file(files.front());
    const auto items = pane.changesTab().contextMenuItems({row}, controller_->gitModule(), pane.target(),
                                                          RevisionChangesMenuInput::Place::changesList);
    const RevisionChangesMenuItem* show =
        RevisionChangesMenuModel::find(items, {QStringLiteral("Tools"), QStringLiteral("Show")});
    ASSERT_NE(show, nullptr);
    pane.changesTab().fileAction(*show, {row});
    ASSERT_EQ(ran_.size(), 1u);
    EXPECT_EQ(ran_[0].first, "Tools/Show");
    // The path is taken from the same file the row was made of, so the test does not depend on
    // which file the commit lists first.
    EXPECT_EQ(ran_[0].second, files.front()->path() + "|" + QString::fromStdString(ids["second"]));
    // An item that carries no command runs nothing, whatever it names.
    pane.changesTab().fileAction(
        RevisionChangesMenuItem::of(RevisionChangesMenuItem::Action::customCommand, "Tools/Show"), {row});
    // Still one: this item was made from an action and a title only, and the title "Tools/Show"
    // must not be enough to find a command by.
    EXPECT_EQ(ran_.size(), 1u);
}

// A folder row of the changes tree is offered the file commands like a file row, and the command runs on
// the folder's path at the commit.
TEST_F(RevisionDetailsFileActionsTest, AFileCommandChosenOnAFolderRowRunsOnTheFolder) {
    RevisionDetailsController pane(host_, RevisionDetailsControllerMode::mainWindow, nullptr, &defaults(),
                                   &center_);
    RevisionDetailsFileActions::install(*controller_, pane);
    // Here the real list is used, so its tab is brought to the front before the commit is shown.
    pane.showTab(RevisionDetailsController::changesTabIndex);
    const Sha docs = Sha::parsing(std::string_view(ids["docs"]));
    pane.show(controller_->gitModule(), std::make_shared<RevisionDiffTarget::Revision>(docs), std::nullopt);
    RevisionChangesTabController& changes = pane.changesTab();
    FileListView* list = changes.fileListView();
    ASSERT_TRUE(list);
    // Stays -1 until a folder row turns up, which is what the wait below tests for.
    int folderRow = -1;
    // The rows appear only once the commit's details are loaded, so they are searched again on
    // every round. The last folder found is taken; this commit has just docs.
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        QCoreApplication::processEvents();
        for (int row = 0; row < list->numberOfRows(); ++row)
            if (const FileListViewItem* item = list->itemAtRow(row); item && item->isFolder())
                folderRow = row;
        return folderRow >= 0;
    }));
    const auto items = changes.contextMenuItems(folderRow);
    const RevisionChangesMenuItem* show =
        RevisionChangesMenuModel::find(items, {QStringLiteral("Tools"), QStringLiteral("Show")});
    ASSERT_NE(show, nullptr);
    // Goes in by row number, so the tab itself must turn the row into the folder, unlike the first
    // test, which hands over the component.
    changes.runMenuAction(*show, folderRow);
    ASSERT_EQ(ran_.size(), 1u);
    // The folder's path is passed without a trailing slash, and the folder stands for itself: one
    // run, not one for each of its two files.
    EXPECT_EQ(ran_[0].second, QStringLiteral("docs|") + QString::fromStdString(ids["docs"]));
}

// The file tree's menu offers the repository's file commands for a file and runs them on it at the commit.
TEST_F(RevisionDetailsFileActionsTest, TheFileTreeOffersTheFileCommands) {
    RevisionDetailsController pane(host_, RevisionDetailsControllerMode::mainWindow, nullptr, &defaults(),
                                   &center_);
    RevisionDetailsFileActions::install(*controller_, pane);
    pane.showTab(RevisionDetailsController::fileTreeTabIndex);
    const Sha second = Sha::parsing(std::string_view(ids["second"]));
    pane.show(controller_->gitModule(), std::make_shared<RevisionDiffTarget::Revision>(second), std::nullopt);
    RevisionFileTreeTabController& tree = pane.fileTreeTab();
    // The wait's result is dropped on purpose: on a timeout the index stays invalid and the assert
    // after the lambda fails.
    const QModelIndex file = [&] {
        QModelIndex found;
        tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            found = tree.model()->child(QModelIndex(), QStringLiteral("renamed.txt"));
            return found.isValid();
        });
        return found;
    }();
    ASSERT_TRUE(file.isValid());
    // An entry that has no row in the outline gives -1, for which no Show item is expected, so the
    // check for null below would catch it.
    const int row = rowForItemIfPresent(*tree.outlineView(), file).value_or(-1);
    const auto items = tree.contextMenuItems(row);
    const RevisionChangesMenuItem* show =
        RevisionChangesMenuModel::find(items, {QStringLiteral("Tools"), QStringLiteral("Show")});
    ASSERT_NE(show, nullptr);
    tree.runMenuAction(*show, row);
    ASSERT_EQ(ran_.size(), 1u);
    EXPECT_EQ(ran_[0].second, QStringLiteral("renamed.txt|") + QString::fromStdString(ids["second"]));
}

// The history of chosen lines, of the file tree's entries and its blame reach their commands too.
TEST_F(RevisionDetailsFileActionsTest, TheLineHistoryAndTheFileTreeItemsAreInstalled) {
    RevisionDetailsController pane(host_, RevisionDetailsControllerMode::mainWindow, nullptr, &defaults(),
                                   &center_);
    // Checked before installing, so that the same check afterwards proves that install set the
    // action.
    EXPECT_FALSE(pane.fileTreeTab().fileAction);
    RevisionDetailsFileActions::install(*controller_, pane);
    EXPECT_TRUE(pane.fileTreeTab().fileAction);
    // These callbacks sit on the tabs and are set by install before any view exists.
    EXPECT_TRUE(pane.changesTab().showHistoryForSelectedLines);
    EXPECT_TRUE(pane.fileTreeTab().showHistoryForLines);
    // The views, made once the pane is shown, hand their menu item on to the pane's tabs.
    pane.view();
    pane.changesTab().view();
    pane.fileTreeTab().view();
    // Checked after the views were asked for, since the diff and content views are reached through
    // pointers that can be null.
    ASSERT_TRUE(pane.changesTab().fileDiffView());
    EXPECT_TRUE(pane.changesTab().fileDiffView()->showHistoryForSelectedLines);
    ASSERT_TRUE(pane.fileTreeTab().fileContentView());
    EXPECT_TRUE(pane.fileTreeTab().fileContentView()->showHistory);
}

} // namespace

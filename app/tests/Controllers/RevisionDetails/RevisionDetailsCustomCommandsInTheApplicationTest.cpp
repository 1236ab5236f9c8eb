// The custom commands of a commit's files, in the changes tab, the file tree and a file's history, laid out
// as every other menu lays them out (one submenu for titles equal but for case, titles with their variables
// expanded, "…" after a dialog's, a command of a newer format off), and the item chosen runs that very
// command: of a global and a repository command with one name, the one picked. Over the composed
// application and a real repository, whose commands write what ran.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QMenu>

#include <gtest/gtest.h>

#include "Commands/FileHistory.h"
#include "ComposedApplication.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionFileTreeModel.h"
#include "Controllers/RevisionDetails/RevisionFileTreeTabController.h"
#include "Controls/FileListView/FileListView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "MenuLines.h"
#include "Models/CustomCommandManager.h"
#include "Models/RepositoryData.h"

namespace {

using tarn::test::menuLines;
using tarn::test::waitUntil;

// The last top-level item titled title: of two commands with one name, the repository's, listed after the
// user's own.
template <typename Item> const Item* lastTitled(const std::vector<Item>& items, const QString& title) {
    const Item* found = nullptr;
    for (const Item& item : items)
        if (!item.separator && item.title == title)
            found = &item;
    return found;
}

class RevisionDetailsCustomCommandsInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        init_repository("repo");
        sha_ = Sha::parsing(commit_file("repo", "a.txt", "a\n", "first"));
        write_file("repo/.git/tarn/custom-commands.json", R"([{"version": 2},
            {"target": "file", "name": "tools/Format ${file}", "action": {"type": "cancel"}},
            {"target": "file", "name": "Ask", "ui": {"title": "Ask", "description": "", "controls": [],
             "buttons": [{"title": "Close", "action": {"type": "cancel"}}]}},
            {"target": "file", "name": "Write", "action": {"type": "sh", "script": "echo repository > ran.out",
             "showOutput": false, "waitForExit": true}}])");
        saved_ = CustomCommandManager::shared().customCommands;
        CustomCommands global = CustomCommandManager::decodeList(nlohmann::json::parse(R"([
            {"target": "file", "name": "Tools/Lint", "action": {"type": "cancel"}},
            {"target": "file", "name": "Write", "action": {"type": "sh", "script": "echo global > ran.out",
             "showOutput": false, "waitForExit": true}}])"),
                                                                 false);
        const CustomCommands newer = CustomCommandManager::decodeList(
            nlohmann::json::parse(
                R"([{"version": 3}, {"target": "file", "name": "Newer", "action": {"type": "cancel"}}])"),
            false);
        global.insert(global.end(), newer.begin(), newer.end());
        CustomCommandManager::shared().customCommands = global;
    }
    void TearDown() override {
        CustomCommandManager::shared().customCommands = saved_;
        ComposedApplicationTest::TearDown();
    }

    Window& openRepository() {
        Window& tab = open("repo");
        EXPECT_TRUE(waitUntil([&] {
            const auto data = controller(tab).repositoryData();
            return data && data->customCommands() && data->customCommands()->size() == 3;
        }));
        return tab;
    }
    // What the chosen command wrote, once it has run.
    std::string ranCommand(Window& tab) {
        EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(path("repo/ran.out")) && loaded(tab); }));
        std::string written = read_file("repo/ran.out");
        std::filesystem::remove(path("repo/ran.out"));
        return written;
    }

    // The file commands of a.txt at the commit, the user's first: "Tools/Lint" and "tools/Format ${file}"
    // in one submenu, the dialog's with "…", the newer format's off.
    const std::vector<std::string> expected_ = {
        "-", "Tools", "  Lint", "  Format a.txt", "Write", "(Newer)", "Ask…", "Write", "-"};
    Sha sha_;
    CustomCommands saved_;
};

TEST_F(RevisionDetailsCustomCommandsInTheApplicationTest, EachPlaceListsTheCommandsAlikeAndRunsTheOneChosen) {
    Window& tab = openRepository();
    RevisionDetailsController* pane = controller(tab).revisionDetailsController();
    ASSERT_TRUE(pane);
    pane->showTab(RevisionDetailsController::changesTabIndex);
    pane->show(controller(tab).gitModule(), std::make_shared<const RevisionDiffTarget::Revision>(sha_),
               std::nullopt);
    const auto contains = [this](const std::vector<std::string>& menu) {
        return std::search(menu.begin(), menu.end(), expected_.begin(), expected_.end()) != menu.end();
    };

    // The changes tab's list.
    RevisionChangesTabController& changes = pane->changesTab();
    ASSERT_TRUE(
        waitUntil([&] { return changes.fileListView() && changes.fileListView()->numberOfRows() == 1; }));
    const auto changesItems = changes.contextMenuItems(0);
    EXPECT_TRUE(contains(menuLines(changesItems))) << ::testing::PrintToString(menuLines(changesItems));
    const RevisionChangesMenuItem* write = lastTitled(changesItems, QStringLiteral("Write"));
    ASSERT_TRUE(write);
    changes.runMenuAction(*write, 0);
    EXPECT_EQ(ranCommand(tab), "repository\n");

    // The file tree.
    pane->showTab(RevisionDetailsController::fileTreeTabIndex);
    RevisionFileTreeTabController& tree = pane->fileTreeTab();
    QModelIndex file;
    ASSERT_TRUE(waitUntil([&] {
        file =
            tree.sha() == sha_ && tree.model() ? tree.model()->child(QModelIndex(), "a.txt") : QModelIndex();
        return file.isValid();
    }));
    const int row = rowForItemIfPresent(*tree.outlineView(), file).value_or(-1);
    const auto treeItems = tree.contextMenuItems(row);
    EXPECT_TRUE(contains(menuLines(treeItems))) << ::testing::PrintToString(menuLines(treeItems));
    write = lastTitled(treeItems, QStringLiteral("Write"));
    ASSERT_TRUE(write);
    tree.runMenuAction(*write, row);
    EXPECT_EQ(ranCommand(tab), "repository\n");

    // A file's history, through its real context menu.
    FileHistoryWindowController* history = FileHistory::shared().show(
        controller(tab), FileHistoryMode::file(QStringLiteral("a.txt")), std::nullopt);
    ASSERT_TRUE(history);
    ASSERT_TRUE(waitUntil([&] {
        return history->isLoaded() && history->revisions().size() == 1 &&
               !history->selectedRevisions().empty();
    }));
    const auto revision = history->revisions().front();
    const auto historyItems = history->menuModel(revision);
    EXPECT_TRUE(contains(menuLines(historyItems))) << ::testing::PrintToString(menuLines(historyItems));
    const std::unique_ptr<QMenu> menu = history->contextMenu(revision);
    QAction* written = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Write"))
            written = action;
    ASSERT_TRUE(written);
    written->trigger();
    EXPECT_EQ(ranCommand(tab), "repository\n");
    history->closeWindow();
}

} // namespace

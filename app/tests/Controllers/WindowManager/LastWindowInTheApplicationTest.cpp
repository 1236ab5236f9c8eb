// The composed application closes a window's last tab by itself: the tab moves to a workspace no window
// shows (the tab's menu), its workspace is deleted (the configure-workspaces sheet), or it is a linked
// worktree whose folder has gone (Repository ▸ Refresh). When that tab is all the windows show, the
// application does not end with it: the repository browser comes forward in its window.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Workspaces/ConfigureWorkspacesController.h"
#include "Models/GitModule.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class LastWindowInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // Chooses Move to Workspace ▸ name in the tab's own menu, as the tab bar shows it.
    static void moveFromTabMenu(Window& tab, const QString& name) {
        const std::unique_ptr<QMenu> menu(tab.tabContextMenu(nullptr));
        ASSERT_TRUE(menu);
        QAction* move = tarn::test::findItem(*menu, QStringLiteral("Move to Workspace"));
        ASSERT_TRUE(move && move->menu());
        ASSERT_TRUE(tarn::test::triggerItem(*move->menu(), name));
    }

    // Deletes the tab's workspace in the configure-workspaces sheet: its row, the − button, the
    // question's first button, then Done.
    void deleteWorkspaceInSheet(Window& tab) {
        const auto shown = manager_->workspace(&tab);
        ASSERT_TRUE(shown && shown->isNamed());
        tab.showConfigureWorkspacesSheet(std::nullopt);
        ConfigureWorkspacesController* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            sheet = dynamic_cast<ConfigureWorkspacesController*>(tab.visibleSheetController());
            return sheet != nullptr;
        }));
        int row = -1;
        for (int index = 0; index < sheet->tableView->count(); ++index)
            if (sheet->tableView->item(index)->text() == *shown->name)
                row = index;
        ASSERT_GE(row, 0);
        sheet->tableView->setCurrentRow(row);
        QTest::mouseClick(sheet->deleteButton.data(), Qt::LeftButton);
        auto* question = dynamic_cast<AlertSheetController*>(tab.sheetPresenter().shownSheets().back());
        ASSERT_TRUE(question);
        question->chooseButton(0);
        QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    }
};

TEST_F(LastWindowInTheApplicationTest, TheBrowserTakesThePlaceOfTheLastTabTheApplicationCloses) {
    const struct {
        const char* name;
        // Makes the repository and returns its folder.
        std::function<std::string()> make;
        std::function<void(Window&)> close;
    } cases[] = {
        {"moved to a workspace no window shows",
         [this] {
             init_repository("moved");
             commit_file("moved", "a.txt", "a\n", "First");
             return std::string("moved");
         },
         [this](Window& tab) {
             moveFromTabMenu(tab, QStringLiteral("Work"));
             // The target keeps the repository for when it is shown.
             ASSERT_TRUE(waitUntil([&] {
                 for (const Workspace& workspace : manager_->workspaces())
                     if (workspace.name == QStringLiteral("Work"))
                         return workspace.tabs.contains(qpath("moved"));
                 return false;
             }));
         }},
        {"its workspace deleted",
         [this] {
             init_repository("deleted");
             commit_file("deleted", "a.txt", "a\n", "First");
             return std::string("deleted");
         },
         [this](Window& tab) {
             // Save as Workspace names the window's workspace.
             ASSERT_TRUE(manager_->saveWorkspace(*manager_->tabWorkspaceId(tab)));
             deleteWorkspaceInSheet(tab);
         }},
        {"a linked worktree whose folder has gone",
         [this] {
             init_repository("main");
             commit_file("main", "a.txt", "a\n", "First");
             git("main", {"worktree", "add", "--quiet", path("linked")});
             return std::string("linked");
         },
         [this](Window& tab) {
             std::filesystem::remove_all(path("linked"));
             choose(tab, QStringLiteral("Refresh"));
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string folder = testCase.make();
        Window& tab = open(folder);
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        ASSERT_EQ(host_->windows().size(), 1u);
        ASSERT_EQ(mainWindow(tab).tabs(), std::vector<Window*>{&tab});
        QPointer<TarnWindowController> closing(&tab);

        testCase.close(tab);
        ASSERT_TRUE(waitUntil([&] { return !closing || !manager_->isManaged(*closing); }));

        ASSERT_EQ(host_->windows().size(), 1u);
        TabbedMainWindow& window = *host_->windows().front();
        EXPECT_TRUE(window.isVisible());
        ASSERT_EQ(window.tabs().size(), 1u);
        Window& browser = *window.tabs().front();
        EXPECT_TRUE(browser.showsRepositoryManager());
        EXPECT_EQ(window.currentTab(), &browser);
        // The browser has a workspace of the ones there are.
        EXPECT_TRUE(manager_->workspace(&browser));
    }
}

} // namespace

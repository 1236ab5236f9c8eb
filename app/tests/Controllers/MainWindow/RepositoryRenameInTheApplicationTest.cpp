// A repository's name is the alias of its entry in the user's repository list: the tab's "Rename…", the
// sidebar title's "Rename Repository" and the repository browser's rename all write it and save the list,
// and the tab, the tab list and the browser all show it, also after a restart.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QLineEdit>
#include <QMenu>
#include <QTreeWidgetItem>

#include "ComposedApplication.h"
#include "Controllers/MainWindow/TabListSidebarController.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/Sidebar/NavigationOutlineViewManager.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/WindowManager/DetachableTabBar.h"

namespace {

using tarn::test::endRescans;
using tarn::test::triggerItem;
using tarn::test::waitUntil;

class RepositoryRenameInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // The tests read titles off the tab list, which shows only while it is not collapsed (collapsed is the
    // declared default), in the application's store, which every window follows.
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        UserDefaults::standard().set(Settings::tabListSidebarCollapsed, false);
    }
    void TearDown() override {
        endRescans();
        UserDefaults::standard().reset(Settings::tabListSidebarCollapsed);
        ComposedApplicationTest::TearDown();
    }
    QString tabTitle(const Window& tab) {
        QCoreApplication::processEvents();
        TabbedMainWindow& window = mainWindow(tab);
        return window.tabBar()->tabText(window.indexOf(tab));
    }
    // The title of tab's row in its own tab list.
    static QString tabListTitle(Window& tab) {
        auto* list = dynamic_cast<TabListSidebarController*>(tab.tabListSidebar());
        if (!list)
            return {};
        list->reloadTabList();
        for (int row = 0; const TabListNode* node = list->nodeAtRow(row); ++row)
            if (node->controller == &tab && list->cellView(row))
                return list->cellView(row)->titleLabel()->text();
        return {};
    }
    // The browser's sidebar in a tab of tab's window.
    RepositoryManagerSidebarController& browser(Window& tab) {
        manager_->openRepositoryManagerTab(tab);
        Window* shown = manager_->repositoryManagerTab(tab);
        EXPECT_TRUE(shown && shown->repositoryManagerController());
        return *shown->repositoryManagerController()->sidebar();
    }
    // The alias in the repository list's file, as the next start reads it.
    static std::optional<QString> savedAlias(const QString& path) {
        RepositoryManager saved(RepositoryManager::shared().filePath());
        saved.load();
        for (const RepositoryManager::Repository& entry : saved.repositories)
            if (entry.path == path)
                return entry.alias;
        return std::nullopt;
    }
};

TEST_F(RepositoryRenameInTheApplicationTest, TheTabMenusRenameIsKeptInTheRepositoryListAcrossARestart) {
    commit_file(init_repository("repo"), "a.txt", "1", "first");
    Window& tab = open("repo");
    const QString path = tab.gitModule()->path();

    std::unique_ptr<QMenu> menu(tab.tabContextMenu(nullptr));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(triggerItem(*menu, QStringLiteral("Rename…")));
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<AlertSheetController*>(tab.visibleSheetController()); }));
    auto* sheet = dynamic_cast<AlertSheetController*>(tab.visibleSheetController());
    auto* field = sheet->window()->findChild<QLineEdit*>(QStringLiteral("RenameRepositoryField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "repo");
    field->setText(QStringLiteral("Work copy"));
    sheet->chooseButton(0);

    EXPECT_TRUE(waitUntil([&] { return tabTitle(tab) == "Work copy"; }));
    EXPECT_EQ(tabListTitle(tab), "Work copy");
    EXPECT_EQ(RepositoryManager::shared().displayName(path), "Work copy");
    EXPECT_EQ(savedAlias(path), "Work copy");

    restart();
    Window& again = open("repo");
    EXPECT_EQ(tabTitle(again), "Work copy");
    QTreeWidgetItem* row = browser(again).rowOf(path);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(0), "Work copy");
}

TEST_F(RepositoryRenameInTheApplicationTest, TheBrowsersRenameRetitlesTheOpenTab) {
    commit_file(init_repository("repo"), "a.txt", "1", "first");
    Window& tab = open("repo");
    const QString path = tab.gitModule()->path();

    QTreeWidgetItem* row = browser(tab).rowOf(path);
    ASSERT_TRUE(row);
    // The end of editing the row's text.
    row->setText(0, QStringLiteral("Client API"));

    EXPECT_TRUE(waitUntil([&] { return tabTitle(tab) == "Client API"; }));
    EXPECT_EQ(tabListTitle(tab), "Client API");
    EXPECT_EQ(savedAlias(path), "Client API");
}

TEST_F(RepositoryRenameInTheApplicationTest, TheSidebarTitlesRenameRetitlesTheTabAndTheFolderNameClearsIt) {
    commit_file(init_repository("repo"), "a.txt", "1", "first");
    Window& tab = open("repo");
    const QString path = tab.gitModule()->path();
    NavigationOutlineViewManager& title = tab.sidebarController()->navigation();
    const auto rename = [&](const QString& name) {
        QMenu& menu = *title.titleMenuButton()->menu();
        title.menuNeedsUpdate(menu);
        ASSERT_TRUE(triggerItem(menu, QStringLiteral("Rename Repository")));
        title.nameField()->setText(name);
        emit title.nameField()->editingFinished();
    };

    rename(QStringLiteral("Renamed"));
    EXPECT_TRUE(waitUntil([&] { return tabTitle(tab) == "Renamed"; }));
    EXPECT_EQ(savedAlias(path), "Renamed");

    rename(QStringLiteral("repo"));
    EXPECT_TRUE(waitUntil([&] { return tabTitle(tab) == "repo"; }));
    EXPECT_EQ(savedAlias(path), std::nullopt);
    EXPECT_EQ(RepositoryManager::shared().displayName(path), "repo");
}

// Two listed repositories in folders of the same name are told apart by the list, also when only one is
// open; an alias needs no telling apart.
TEST_F(RepositoryRenameInTheApplicationTest, SameNamedListedRepositoriesAreToldApartByTheList) {
    commit_file(init_repository("work/app"), "a.txt", "1", "first");
    commit_file(init_repository("home/app"), "b.txt", "1", "first");
    RepositoryManager::shared().addRepositories({qpath("work/app"), qpath("home/app")}, false);

    Window& home = open("home/app");
    EXPECT_EQ(tabTitle(home), "app (home)");
    RepositoryManager::shared().setAlias(qpath("work/app"), QStringLiteral("Main"));
    Window& work = open("work/app");
    EXPECT_EQ(tabTitle(work), "Main");
}

} // namespace

// The application's accessible tree while a menu is open, as a screen reader walks it from the top: an
// open context menu is one of the application's children, with its items, and goes when it closes; a menu
// opened from another menu or from the menu bar is reached through the item that opened it, not twice.

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "WidgetEvents.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class AccessibleApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    static QAccessibleInterface& application() { return *QAccessible::queryAccessibleInterface(qApp); }
    // How many of the application's children stand for object (as a walk from the top finds them).
    static int listed(const QObject* object) {
        QAccessibleInterface& root = application();
        int found = 0;
        for (int index = 0; index < root.childCount(); ++index)
            if (QAccessibleInterface* child = root.child(index); child && child->object() == object) {
                EXPECT_EQ(root.indexOfChild(child), index);
                ++found;
            }
        return found;
    }
    static QStringList itemNames(QAccessibleInterface& menu) {
        QStringList names;
        for (int index = 0; index < menu.childCount(); ++index)
            names << menu.child(index)->text(QAccessible::Name);
        return names;
    }

    // The commit list's context menu on its first row, open.
    QMenu* openCommitMenu(Window& tab) {
        RevisionTableView* table = controller(tab).tableView();
        EXPECT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), table));
        EXPECT_TRUE(waitUntil([&] { return controller(tab).revisionsDataSource()->visualGraph()->rowCount() == 1; }));
        tarn::test::WidgetEvents().rightClick(table->viewport(),
                                              table->visualRect(table->model()->index(0, 0)).center());
        for (QMenu* shown : table->findChildren<QMenu*>())
            if (shown->isVisible())
                return shown;
        return nullptr;
    }
};

} // namespace

TEST_F(AccessibleApplicationTest, AnOpenContextMenuIsAChildOfTheApplicationUntilItCloses) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    QMenu* menu = openCommitMenu(tab);
    ASSERT_TRUE(menu);
    EXPECT_EQ(listed(&mainWindow(tab)), 1);
    ASSERT_EQ(listed(menu), 1);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
    EXPECT_EQ(accessible->role(), QAccessible::PopupMenu);
    EXPECT_TRUE(itemNames(*accessible).contains(QStringLiteral("Interactive Rebase")));

    // The submenu is the item's, not the application's.
    QMenu* submenu = nullptr;
    for (QAction* item : menu->actions())
        if (item->menu() && item->text() == QStringLiteral("Interactive Rebase"))
            submenu = item->menu();
    ASSERT_TRUE(submenu);
    submenu->popup(menu->geometry().topRight());
    ASSERT_TRUE(waitUntil([&] { return submenu->isVisible(); }));
    EXPECT_EQ(listed(submenu), 0);
    EXPECT_EQ(listed(menu), 1);

    submenu->close();
    menu->close();
    ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }));
    EXPECT_EQ(listed(menu), 0);
    EXPECT_EQ(listed(&mainWindow(tab)), 1);
}

TEST_F(AccessibleApplicationTest, AMenuOfTheMenuBarIsReachedThroughTheBar) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    QMenuBar* bar = mainWindow(tab).menuBar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), controller(tab).tableView()));
    QMenu* repository = tarn::test::topMenu(*bar, QStringLiteral("&Repository"));
    ASSERT_TRUE(repository);
    bar->setActiveAction(repository->menuAction());
    ASSERT_TRUE(waitUntil([&] { return repository->isVisible(); }));
    EXPECT_EQ(listed(repository), 0);
    repository->close();
}

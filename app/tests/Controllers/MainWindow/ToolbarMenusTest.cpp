// The toolbar's split buttons in the composed application: a click on the arrow part of Stash and Branch
// opens that button's menu, filled for the tab (the stash menu with the repository's stashes); a stash
// item applies the stash it names, also when the stashes moved while the menu was open.

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "ComposedApplication.h"
#include "Controllers/MainWindow/AlternateMenuItems.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Stashes/StashSheets.h"
#include "Controls/DropdownButton.h"
#include "Models/RepositoryData.h"
#include "Models/Subdomain.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class ToolbarMenusTest : public tarn::test::ComposedApplicationTest {
protected:
    // Clicks the arrow of the toolbar's split item and, once its menu has opened, runs whileOpen with it
    // there (the menu runs its own loop); the menu is closed afterwards.
    static void withMenuOpen(TabbedMainWindow& window, const char* itemName,
                             const std::function<void(QMenu&)>& whileOpen) {
        auto* split = dynamic_cast<DropdownButton*>(
            window.toolbarManager()->itemControl(QString::fromLatin1(itemName)));
        ASSERT_TRUE(split);
        ASSERT_TRUE(split->isVisible() && split->isEnabled());
        DropdownButton::PopUpButton* arrow = split->dropdownButton();
        ASSERT_TRUE(arrow && arrow->isVisible());
        bool opened = false;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                reader.stop();
                opened = true;
                whileOpen(*menu);
                menu->close();
            }
        });
        reader.start(20);
        const QPoint center = arrow->rect().center();
        ASSERT_EQ(split->childAt(arrow->mapTo(split, center)), arrow);
        QTest::mouseClick(arrow, Qt::LeftButton, {}, center);
        ASSERT_TRUE(waitUntil([&] { return opened; }));
        reader.stop();
        QCoreApplication::processEvents();
    }
};

TEST_F(ToolbarMenusTest, TheArrowOfASplitButtonOpensItsMenu) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "First");
    write_file("repo/a.txt", "changed\n");
    git(path("repo"), {"stash", "push", "--quiet", "-m", "Kept aside"});
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));
    const struct {
        const char* item;
        const char* shows;
    } buttons[] = {{"stash", "Kept aside"}, {"branch", "New Branch\u2026"}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.item);
        QStringList titles;
        ASSERT_NO_FATAL_FAILURE(withMenuOpen(window, button.item, [&](QMenu& menu) {
            for (QAction* action : menu.actions())
                titles << action->text();
        }));
        EXPECT_TRUE(titles.contains(QString::fromUtf8(button.shows))) << titles.join('|').toStdString();
    }
}

// The stash menu is open on "Kept aside" when a stash made from a terminal lands with a refresh and takes
// its place at the top of the list. Its item, chosen then, applies "Kept aside" all the same: through the
// apply sheet, and at once as the Alt alternate.
TEST_F(ToolbarMenusTest, AStashItemAppliesTheStashItNamesAfterTheListMoved) {
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "the Alt alternate" : "the item");
        const std::string folder = quick ? "quick" : "sheet";
        init_repository(folder);
        commit_file(folder, "a.txt", "a\n", "First");
        write_file(folder + "/a.txt", "kept\n");
        git(path(folder), {"stash", "push", "--quiet", "-m", "Kept aside"});
        Window& tab = open(folder);
        TabbedMainWindow& window = mainWindow(tab);
        ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));

        const auto stashCount = [&] {
            const auto data = controller(tab).repositoryData();
            return data && data->stashes() ? data->stashes()->items().size() : size_t(0);
        };
        bool chosen = false;
        ASSERT_NO_FATAL_FAILURE(withMenuOpen(window, "stash", [&](QMenu& menu) {
            write_file(folder + "/a.txt", "newer\n");
            git(path(folder), {"stash", "push", "--quiet", "-m", "Newer"});
            controller(tab).refresh(Subdomain::stashes);
            ASSERT_TRUE(waitUntil([&] { return stashCount() == 2 && loaded(tab); }));
            for (QAction* action : menu.actions())
                if (!chosen && action->text() == QStringLiteral("Kept aside") &&
                    AlternateMenuItems::isAlternate(action) == quick) {
                    chosen = true;
                    action->trigger();
                }
        }));
        ASSERT_TRUE(chosen);
        if (!quick) {
            auto* sheet = dynamic_cast<ApplyStashController*>(tab.sheetPresenter().currentSheet());
            ASSERT_TRUE(sheet);
            sheet->deleteAfterApplyCheckbox->setChecked(false);
            QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
        }
        // The apply runs as a job of the tab: its change shows once it is done.
        EXPECT_TRUE(waitUntil([&] { return loaded(tab) && read_file(folder + "/a.txt") != "a\n"; }));
        EXPECT_FALSE(tab.sheetPresenter().hasSheets());
        EXPECT_EQ(read_file(folder + "/a.txt"), "kept\n");
        EXPECT_EQ(git(path(folder), {"stash", "list", "--format=%gs"}),
                  "On main: Newer\nOn main: Kept aside\n");
    }
}

} // namespace

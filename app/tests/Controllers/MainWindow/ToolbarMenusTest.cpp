// The toolbar's split buttons in the composed application: a click on the arrow part of Stash and Branch
// opens that button's menu, filled for the tab (the stash menu with the repository's stashes).

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "ComposedApplication.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controls/DropdownButton.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class ToolbarMenusTest : public tarn::test::ComposedApplicationTest {};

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
        auto* split = dynamic_cast<DropdownButton*>(
            window.toolbarManager()->itemControl(QString::fromLatin1(button.item)));
        ASSERT_TRUE(split);
        ASSERT_TRUE(split->isVisible() && split->isEnabled());
        DropdownButton::PopUpButton* arrow = split->dropdownButton();
        ASSERT_TRUE(arrow && arrow->isVisible());
        // The menu runs its own loop once open: read it there and close it.
        QStringList titles;
        bool opened = false;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = true;
                for (QAction* action : menu->actions())
                    titles << action->text();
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
        EXPECT_TRUE(titles.contains(QString::fromUtf8(button.shows))) << titles.join('|').toStdString();
    }
}

} // namespace

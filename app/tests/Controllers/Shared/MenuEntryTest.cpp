// Menu models drawn into Qt menus: check marks, widget rows, alternates and the separators that fall away.

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "Controllers/Shared/MenuEntry.h"

namespace {

QStringList titlesOf(const QMenu& menu) {
    QStringList titles;
    for (QAction* action : menu.actions())
        titles.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

TEST(MenuEntryTest, ChecksWidgetRowsAndAlternatesAreDrawn) {
    int chosen = 0;
    MenuEntry checked = MenuEntry::item(QStringLiteral("Sorted"), [&] { ++chosen; });
    checked.checked = true;
    MenuEntry unchecked = MenuEntry::item(QStringLiteral("Unsorted"), [&] { ++chosen; });
    unchecked.checked = false;
    MenuEntry row;
    row.enabled = true;
    row.payload = std::make_shared<int>(7);
    row.widget = [](QWidget* parent) { return new QLabel(QStringLiteral("row"), parent); };
    MenuEntry alternate = MenuEntry::item(QStringLiteral("Copy Full Path"), [&] { chosen += 10; });
    alternate.alternate = true;
    const MenuModel model{MenuEntry::separator(),
                          row,
                          checked,
                          unchecked,
                          MenuEntry::item(QStringLiteral("Plain"), [&] { ++chosen; }),
                          MenuEntry::separator(),
                          MenuEntry::separator(),
                          MenuEntry::item(QStringLiteral("Copy Path"), [&] { ++chosen; }),
                          alternate,
                          MenuEntry::separator()};
    QMenu menu;
    renderMenu(menu, model, false);
    EXPECT_EQ(titlesOf(menu), (QStringList{QString(), "Sorted", "Unsorted", "Plain", "-", "Copy Path"}));
    const QList<QAction*> actions = menu.actions();
    auto* widgetRow = qobject_cast<QWidgetAction*>(actions[0]);
    ASSERT_TRUE(widgetRow);
    ASSERT_TRUE(qobject_cast<QLabel*>(widgetRow->defaultWidget()));
    EXPECT_EQ(qobject_cast<QLabel*>(widgetRow->defaultWidget())->text(), QStringLiteral("row"));
    EXPECT_TRUE(actions[1]->isCheckable() && actions[1]->isChecked());
    EXPECT_TRUE(actions[2]->isCheckable() && !actions[2]->isChecked());
    EXPECT_FALSE(actions[3]->isCheckable());
    actions[1]->trigger();
    EXPECT_EQ(chosen, 1);

    renderMenu(menu, model, true);
    EXPECT_EQ(titlesOf(menu), (QStringList{QString(), "Sorted", "Unsorted", "Plain", "-", "Copy Full Path"}));
    menu.actions().back()->trigger();
    EXPECT_EQ(chosen, 11);
    EXPECT_EQ(findMenuEntry(model, QStringLiteral("Copy Full Path"))->alternate, true);
}

// A title is shown as it is, a branch's or a command's name in it too: an "&" is no mnemonic mark. (An
// action's icon text is its title as the menu shows it, mnemonic marks taken out.)
TEST(MenuEntryTest, AnAmpersandInATitleIsShown) {
    const MenuModel model{
        MenuEntry::item(QStringLiteral("Push fix&test"), [] {}),
        MenuEntry::off(QStringLiteral("Build & Test")),
        MenuEntry::menu(QStringLiteral("R&D"), {MenuEntry::item(QStringLiteral("Run"), [] {})})};
    QMenu menu;
    renderMenu(menu, model, false);
    QStringList shown;
    for (QAction* action : menu.actions())
        shown.push_back(action->iconText());
    EXPECT_EQ(shown, (QStringList{"Push fix&test", "Build & Test", "R&D"}));
}

// Drawn to follow Alt, the menu shows the alternate exactly while the open menu sees Alt held, and a menu
// drawn again follows its new model alone.
TEST(MenuEntryTest, AMenuFollowingAltSwapsItsAlternatesWhileAltIsHeld) {
    MenuEntry full = MenuEntry::item(QStringLiteral("Copy Full Path"), [] {});
    full.alternate = true;
    const MenuModel model{MenuEntry::item(QStringLiteral("Copy Path"), [] {}), full};
    QMenu menu;
    renderMenuFollowingAlt(menu, model);
    EXPECT_EQ(titlesOf(menu), QStringList{"Copy Path"});
    const auto alt = [&](QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_Alt, type == QEvent::KeyPress ? Qt::AltModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(&menu, &event);
    };
    alt(QEvent::KeyPress);
    EXPECT_EQ(titlesOf(menu), QStringList{"Copy Full Path"});
    alt(QEvent::KeyRelease);
    EXPECT_EQ(titlesOf(menu), QStringList{"Copy Path"});

    renderMenuFollowingAlt(menu, MenuModel{MenuEntry::item(QStringLiteral("Other"), [] {})});
    alt(QEvent::KeyPress);
    EXPECT_EQ(titlesOf(menu), QStringList{"Other"});
    alt(QEvent::KeyRelease);
}

} // namespace

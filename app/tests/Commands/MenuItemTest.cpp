/*
 * Checks menu items that carry closures, the header row of a menu and the instances that commands
 * share. The closures count their runs in local variables, so the tests trigger an item directly
 * and read the counter without showing a menu. The two item classes treat disabling differently:
 * MenuItemWithActionHandler has no action if it was created disabled, while MenuItem puts its
 * action aside and takes it back when enabled. The shared instance is requested from eight threads
 * at once to show that it is constructed once.
 */
#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "Commands/Shared/SharedCommand.h"
#include "Commands/TabControllerCommands/TarnCliRequest/TarnCliRequest.h"
#include "Controls/MenuItem.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Extensions/Cocoa/MenuExtensions.h"
#include "Services/Theme.h"

namespace {

TEST(MenuItemWithActionHandlerTest, AnEnabledItemRunsItsClosureWhenChosen) {
    int runs = 0;
    QMenu menu;
    // The menu is the item's parent and deletes it, so the test never does.
    auto* item = new MenuItemWithActionHandler(
        QStringLiteral("Copy Branch Name"), true, QStringLiteral("c"), [&] { ++runs; }, &menu);
    menu.addAction(item);
    EXPECT_TRUE(item->hasAction());
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_C));
    item->trigger();
    EXPECT_EQ(runs, 1);
}

TEST(MenuItemWithActionHandlerTest, ADisabledItemNeverRunsItsClosure) {
    int runs = 0;
    QMenu menu;
    auto* item = new MenuItemWithActionHandler(
        QStringLiteral("Push"), false, QString(), [&] { ++runs; }, &menu);
    menu.addAction(item);
    EXPECT_FALSE(item->hasAction());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->shortcut().isEmpty());
    // QAction ignores a trigger while it is disabled, so this call alone proves little. The one
    // after enabling shows that the closure was not kept.
    item->trigger();
    // Something enables it later: it still has no action.
    item->setEnabled(true);
    item->trigger();
    EXPECT_EQ(runs, 0);
}

TEST(MenuItemWithActionHandlerTest, TheClosureDoesNothingOnceItsControllerIsGone) {
    int runs = 0;
    auto controller = std::make_unique<QObject>();
    QMenu menu;
    // The extra argument ties the closure to the controller's lifetime, which isGuarded() reports.
    auto* item = new MenuItemWithActionHandler(
        QStringLiteral("Fetch"), true, QString(), controller.get(), [&] { ++runs; }, &menu);
    EXPECT_TRUE(item->isGuarded());
    item->trigger();
    EXPECT_EQ(runs, 1);
    // Only the controller goes; the item stays enabled in its menu. The next trigger must leave
    // the counter at 1.
    controller.reset();
    item->trigger();
    EXPECT_EQ(runs, 1);
}

TEST(MenuItemWithActionHandlerTest, AClosureMayDeleteItsOwnMenu) {
    int runs = 0;
    auto* menu = new QMenu;
    auto* item = new MenuItemWithActionHandler(
        QStringLiteral("Rebuild"), true, QString(),
        [&, menu] {
            ++runs;
            // Deletes the item too, as a child of the menu, while its trigger() is still on the
            // stack. Nothing may touch the item or the closure's captures after this, which is why
            // the counter is raised first.
            delete menu;
        },
        menu);
    item->trigger();
    EXPECT_EQ(runs, 1);
}

TEST(MenuItemTest, KeyEquivalentsTakeTheControlModifier) {
    EXPECT_TRUE(keyEquivalentSequence(QString()).isEmpty());
    EXPECT_EQ(keyEquivalentSequence(QStringLiteral("b")), QKeySequence(Qt::ControlModifier | Qt::Key_B));
    // An upper-case letter stands for Shift: "B" gives Ctrl+Shift+B where "b" gives Ctrl+B.
    EXPECT_EQ(keyEquivalentSequence(QStringLiteral("B")),
              QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_B));
    EXPECT_EQ(keyEquivalentSequence(QStringLiteral("\r")),
              QKeySequence(Qt::ControlModifier | Qt::Key_Return));
    // The second argument replaces the default Control modifier, leaving the bare Return key.
    EXPECT_EQ(keyEquivalentSequence(QStringLiteral("\r"), Qt::NoModifier), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(keyEquivalentSequence(QStringLiteral("1")), QKeySequence(Qt::ControlModifier | Qt::Key_1));
}

TEST(MenuItemTest, DisablingKeepsTheActionAsideAndEnablingRestoresIt) {
    int first = 0;
    int second = 0;
    MenuItem item(QStringLiteral("Pull"), [&] { ++first; });
    EXPECT_FALSE(item.hasTempSelector());

    item.setEnabled(false);
    EXPECT_FALSE(item.hasAction());
    EXPECT_TRUE(item.hasTempSelector());
    // Disabling twice must not save the now empty action over the one put aside, or enabling could
    // not bring it back.
    item.setEnabled(false);
    EXPECT_TRUE(item.hasTempSelector());
    item.setEnabled(true);
    EXPECT_TRUE(item.hasAction());
    EXPECT_FALSE(item.hasTempSelector());
    item.trigger();
    EXPECT_EQ(first, 1);

    // An action set anew while disabled is kept; the saved one stays aside.
    item.setEnabled(false);
    // At this point the first action is aside and the item has none. Enabling finds the second
    // action in place and does not restore the first, so first stays at 1 and second becomes 1.
    item.setAction([&] { ++second; });
    item.setEnabled(true);
    EXPECT_TRUE(item.hasTempSelector());
    item.trigger();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    // QAction's own setEnabled takes the same road.
    MenuItem plain(QStringLiteral("Push"), [&] { ++first; });
    // QAction::setEnabled is not virtual, so the cast goes past a MenuItem member of that name.
    // The action has to be put aside even when the change arrives through the base class.
    static_cast<QAction&>(plain).setEnabled(false);
    EXPECT_FALSE(plain.hasAction());
    static_cast<QAction&>(plain).setEnabled(true);
    plain.trigger();
    // The counter is shared with the item above, which left it at 1.
    EXPECT_EQ(first, 2);
}

// Nothing is put aside when there is no action, so enabling has nothing to restore and a trigger
// is harmless.
TEST(MenuItemTest, AnItemWithoutActionDisabledKeepsNone) {
    MenuItem item(QStringLiteral("Header"));
    item.setEnabled(false);
    EXPECT_FALSE(item.hasAction());
    EXPECT_FALSE(item.hasTempSelector());
    item.setEnabled(true);
    EXPECT_FALSE(item.hasAction());
    item.trigger();
}

TEST(MenuExtensionsTest, AHeaderRowCannotBeChosen) {
    QMenu menu;
    menu.addAction(QStringLiteral("Before"));
    QWidgetAction* header = addHeaderItem(&menu, QStringLiteral("Remotes"));
    EXPECT_EQ(menu.actions().back(), header);
    EXPECT_FALSE(header->isEnabled());
    auto* label = qobject_cast<QLabel*>(header->defaultWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Remotes"));
    EXPECT_EQ(label->size(), QSize(200, 20));
    EXPECT_EQ(label->font().pointSizeF(), 12);
    EXPECT_EQ(label->font().weight(), QFont::Normal);
    // The colour is resolved against the menu's palette. It must be set for the Disabled group
    // too, because the header is disabled and would otherwise be drawn in that group's own colour.
    const QColor tertiary = Theme::shared().tertiaryLabelColor.resolve(menu.palette());
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), tertiary);
    EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText), tertiary);
}

// Counts its constructions. The counter is atomic so that it would stay right even if several
// threads constructed an instance at the same time.
struct CountedCommand {
    CountedCommand() { ++constructed; }
    static inline std::atomic<int> constructed{0};
};

TEST(SharedCommandTest, OneInstanceWhateverTheThreads) {
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes only its own slot, and the vector never
    // reallocates, so no lock is needed.
    std::vector<CountedCommand*> seen(8, nullptr);
    for (size_t index = 0; index < seen.size(); ++index)
        threads.emplace_back([&seen, index] { seen[index] = &sharedCommand<CountedCommand>(); });
    // The slots may be read only after every thread has ended.
    for (std::thread& thread : threads)
        thread.join();
    // A set drops duplicates, so eight equal addresses leave one entry.
    EXPECT_EQ(std::set<CountedCommand*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(seen[0], &sharedCommand<CountedCommand>());
    EXPECT_EQ(CountedCommand::constructed.load(), 1);
}

TEST(SharedCommandTest, TheCommandLineRequestWords) {
    const TarnCliRequest& request = TarnCliRequest::shared();
    EXPECT_EQ(&request, &TarnCliRequest::shared());
    EXPECT_EQ(request.workingDirectorySeparator, QStringLiteral("#!_sep_w!#"));
    EXPECT_EQ(request.argumentSeparator, QStringLiteral("#!_sep_!#"));
    EXPECT_EQ(request.requestHandled, QStringLiteral("handled"));
}

} // namespace

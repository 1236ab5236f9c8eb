// The running application's preferences window, opened from the main menu: a toolbar item, clicked or
// toggled by a screen reader, grows or shrinks the window to its pane's size in steps, the top edge kept.

#include <algorithm>
#include <vector>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QPropertyAnimation>
#include <QToolBar>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Preferences/CCNPreferencesWindowController.h"
#include "Controllers/Preferences/CommitPreferencesController.h"

namespace {

using tarn::test::waitUntil;

// The window's geometry after every resize it goes through.
class GeometryRecorder : public QObject {
public:
    explicit GeometryRecorder(QWidget& window)
        : window_(window) {
        window.installEventFilter(this);
    }
    std::vector<QRect> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            seen.push_back(window_.geometry());
        return false;
    }

private:
    QWidget& window_;
};

class PreferencesWindowInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

TEST_F(PreferencesWindowInTheApplicationTest, AToolbarItemResizesTheWindowToItsPaneInSteps) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    CCNPreferencesWindow* window = showPreferences(tab);
    ASSERT_TRUE(window);
    QCoreApplication::processEvents();
    const QRect before = window->geometry();

    QAction* commit = window->findChild<QAction*>(QStringLiteral("commit"));
    ASSERT_TRUE(commit);
    GeometryRecorder recorder(*window);
    commit->trigger();
    // The window starts from where it was; the pane shows at once.
    EXPECT_EQ(window->geometry().size(), before.size());
    auto* pane = tarn::test::shownWindowChild<CommitPreferencesController>();
    ASSERT_TRUE(pane && pane->isVisible());
    // The resize runs as the window's animation until it arrives.
    EXPECT_TRUE(window->findChild<QPropertyAnimation*>());
    ASSERT_TRUE(waitUntil([&] { return window->findChild<QPropertyAnimation*>() == nullptr; }));
    const QRect after = window->geometry();
    ASSERT_NE(after.height(), before.height());
    // On its way the window took sizes between the two, its top edge never moving.
    const int low = std::min(before.height(), after.height());
    const int high = std::max(before.height(), after.height());
    const bool between = std::any_of(recorder.seen.begin(), recorder.seen.end(), [&](const QRect& seen) {
        return seen.height() > low && seen.height() < high;
    });
    EXPECT_TRUE(between) << "the window jumped to its new size";
    for (const QRect& seen : recorder.seen)
        EXPECT_EQ(seen.top(), before.top());

    // A screen reader's toggle of an item, which checks it without a click, shows its pane too.
    QAction* general = window->findChild<QAction*>(QStringLiteral("general"));
    ASSERT_TRUE(general);
    QToolBar* toolbar = window->findChild<QToolBar*>();
    ASSERT_TRUE(toolbar);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(toolbar->widgetForAction(general));
    ASSERT_TRUE(button && button->actionInterface());
    ASSERT_TRUE(
        button->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General"));
    ASSERT_TRUE(waitUntil([&] { return window->findChild<QPropertyAnimation*>() == nullptr; }));
    EXPECT_NE(window->geometry().size(), after.size());
}

} // namespace

// Tab and Shift+Tab in a repository tab of the composed application, pressed as keys on the focused
// control: in the local changes they go round every control of the tab in reading order (the sidebar, the
// unstaged and staged lists, the diff's header buttons and then the diff itself, the commit message's
// summary and description, the commit button) and back, Shift+Tab the same way backwards; the sidebar's
// tree passes Tab on whichever view the tab shows; and a focused list shows the focus as a frame in the
// focus colour.

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controls/CommitMessageTextViews.h"
#include "Controls/FileListView/ChangedFileOutlineView.h"
#include "Controls/FileListView/FileListView.h"
#include "Controls/InputEventHandlerOutlineView.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/Sidebar/SidebarController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

QString describe(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("(none)");
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName() +
           QStringLiteral(" \"") + widget->accessibleName() + QLatin1Char('"');
}

QString describe(const std::vector<QWidget*>& widgets) {
    QStringList lines;
    for (const QWidget* widget : widgets)
        lines << describe(widget);
    return lines.join(QLatin1Char('\n'));
}

class TabFocusOrderTest : public tarn::test::ComposedApplicationTest {
protected:
    // The controls the focus goes through as Tab (or Shift+Tab) is pressed on the focused one, from start
    // until it is back on start; whatever it reached when it never came back within limit presses.
    static std::vector<QWidget*> round(QWidget* start, bool backwards, int limit = 60) {
        std::vector<QWidget*> visited{start};
        for (int press = 0; press < limit; ++press) {
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                break;
            if (backwards)
                QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(focus, Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now == start)
                return visited;
            visited.push_back(now);
        }
        visited.push_back(nullptr);
        return visited;
    }
    static qsizetype indexOf(const std::vector<QWidget*>& widgets, const QWidget* widget) {
        const auto found = std::find(widgets.begin(), widgets.end(), widget);
        return found == widgets.end() ? -1 : found - widgets.begin();
    }
    // Whether list draws the focus frame: the pixel at the middle of its left edge in the focus colour.
    static bool drawsFocusFrame(QAbstractItemView& list) {
        const QImage image = list.viewport()->grab().toImage();
        const QColor edge = image.pixelColor(0, image.height() / 2);
        return edge == list.palette().color(QPalette::Active, QPalette::Highlight);
    }
};

TEST_F(TabFocusOrderTest, TabGoesRoundTheLocalChangesInReadingOrder) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    commit_file("repo", "b.txt", "b\n", "second");
    write_file("repo/a.txt", "changed\n");
    write_file("repo/b.txt", "changed\n");
    git(path("repo"), {"add", "b.txt"});
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));
    controller(tab).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
    CommitController& commit = *controller(tab).commitController();
    StageFileViewController& lists = commit.stageFileViewController();
    ASSERT_TRUE(waitUntil([&] { return lists.unstagedFileListView()->numberOfRows() == 1; }));
    QCoreApplication::processEvents();

    QWidget* sidebar = tab.sidebarController()->outlineView();
    QWidget* unstaged = lists.unstagedFileListView()->outlineView();
    QWidget* staged = lists.stagedFileListView()->outlineView();
    QWidget* summary = commit.messageTextView();
    QWidget* description = commit.messageDescriptionTextView();
    QWidget* button = commit.commitButton();
    for (QWidget* widget : {sidebar, unstaged, staged, summary, description, button})
        ASSERT_TRUE(widget && widget->isVisible()) << describe(widget).toStdString();
    // The diff of the selected file, under its header's buttons.
    LocalChangesFileDiffView* diff = commit.diffController()->fileDiffView();
    ASSERT_TRUE(diff);
    const auto insideOf = [](const QWidget* area, const QWidget* widget) {
        return area && widget && (area == widget || area->isAncestorOf(widget));
    };
    const auto diffText = [&] {
        DiffTextView* text = diff->subView() ? diff->subView()->findChild<DiffTextView*>() : nullptr;
        return text && text->isVisible() && diff->header().view()->isVisible() ? text : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return diffText() != nullptr; }));

    summary->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return summary->hasFocus(); }));
    // With a message the commit button is on, and so on the way too.
    QTest::keyClicks(summary, QStringLiteral("Change a and b"));
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
    QTest::keyClick(summary, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), description)
        << describe(QApplication::focusWidget()).toStdString();

    sidebar->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return sidebar->hasFocus(); }));
    const std::vector<QWidget*> forwards = round(sidebar, false);
    ASSERT_NE(forwards.back(), nullptr) << "Tab never came back:\n" << describe(forwards).toStdString();
    ASSERT_GT(forwards.size(), 1u) << "Tab never left the sidebar";
    // In reading order.
    const std::vector<qsizetype> order{indexOf(forwards, unstaged), indexOf(forwards, staged),
                                       indexOf(forwards, summary), indexOf(forwards, description),
                                       indexOf(forwards, button)};
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order.front() > 0)
        << describe(forwards).toStdString();
    // The diff's header buttons, then the diff itself, between the lists and the message.
    std::vector<qsizetype> header;
    std::vector<qsizetype> body;
    for (qsizetype index = 0; index < qsizetype(forwards.size()); ++index) {
        if (insideOf(diff->header().view(), forwards[index]))
            header.push_back(index);
        if (insideOf(diff->subView(), forwards[index]))
            body.push_back(index);
    }
    ASSERT_FALSE(header.empty()) << describe(forwards).toStdString();
    EXPECT_GE(indexOf(forwards, diffText()), 0) << describe(forwards).toStdString();
    ASSERT_FALSE(body.empty()) << describe(forwards).toStdString();
    EXPECT_EQ(header.back() - header.front() + 1, qsizetype(header.size()))
        << describe(forwards).toStdString();
    EXPECT_EQ(body.front(), header.back() + 1) << describe(forwards).toStdString();
    EXPECT_EQ(body.back() - body.front() + 1, qsizetype(body.size())) << describe(forwards).toStdString();
    EXPECT_GT(header.front(), indexOf(forwards, staged)) << describe(forwards).toStdString();
    EXPECT_LT(body.back(), indexOf(forwards, summary)) << describe(forwards).toStdString();
    // Every control of the tab that takes the focus by Tab is on the way.
    for (QWidget* widget : tab.view()->findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy())
            EXPECT_GE(indexOf(forwards, widget), 0) << "not reached: " << describe(widget).toStdString();
    }
    // Shift+Tab takes the same way back.
    sidebar->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return sidebar->hasFocus(); }));
    std::vector<QWidget*> backwards = round(sidebar, true);
    ASSERT_NE(backwards.back(), nullptr) << "Shift+Tab never came back:\n"
                                         << describe(backwards).toStdString();
    std::reverse(backwards.begin() + 1, backwards.end());
    EXPECT_EQ(describe(backwards).toStdString(), describe(forwards).toStdString());

    // A focused list shows a frame in the focus colour; without the focus it has none.
    unstaged->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return unstaged->hasFocus(); }));
    EXPECT_TRUE(drawsFocusFrame(*lists.unstagedFileListView()->outlineView()));
    EXPECT_FALSE(drawsFocusFrame(*lists.stagedFileListView()->outlineView()));
}

// In the commit list's view the sidebar's tree passes Tab on to the commit list, and from the local
// changes, where the commit list is hidden, to the lists shown there.
TEST_F(TabFocusOrderTest, TheSidebarPassesTabOnInEitherView) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    write_file("repo/a.txt", "changed\n");
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    RevisionTableView* table = controller(tab).tableView();
    ASSERT_TRUE(tarn::test::showWithFocus(&window, table));
    QWidget* sidebar = tab.sidebarController()->outlineView();
    sidebar->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return sidebar->hasFocus(); }));
    QTest::keyClick(sidebar, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table) << describe(QApplication::focusWidget()).toStdString();
    EXPECT_TRUE(drawsFocusFrame(*table));

    controller(tab).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
    CommitController& commit = *controller(tab).commitController();
    ASSERT_TRUE(waitUntil(
        [&] { return commit.stageFileViewController().unstagedFileListView()->numberOfRows() == 1; }));
    sidebar->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return sidebar->hasFocus(); }));
    QTest::keyClick(sidebar, Qt::Key_Tab);
    QWidget* reached = QApplication::focusWidget();
    EXPECT_NE(reached, sidebar) << "Tab stayed in the sidebar";
    EXPECT_TRUE(reached && reached->isVisible() && tab.view()->isAncestorOf(reached))
        << describe(reached).toStdString();
}

} // namespace

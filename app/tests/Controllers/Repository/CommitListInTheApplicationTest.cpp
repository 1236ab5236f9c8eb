// A repository tab's commit list and sidebar in the composed application, reached the way a user reaches
// them: the list opens on HEAD's commit although another branch has newer commits; Home and End go to the
// first and the last commit; Find reaches the list's search bar from anywhere in the tab, and while the bar
// shows Escape and Return act on it from the list too; a double click on a sidebar row, delivered as the
// window system delivers it, runs the row's command; a sidebar menu closes when its rows are rebuilt; a click
// the sidebar refuses keeps a selection the program cleared; a row's pin button pins and unpins its branch;
// the subject's tooltip shows only a cut subject.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "Git/RepositoryConfig.h"
#include "LinearHistory.h"
#include "Models/Subdomain.h"
#include "Platform/NotificationCenter.h"
#include "Services/Hosting/AvatarManager.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionVisualGraph.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Search/ContextSearchBarView.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarDelegate.h"
#include "UI/Sidebar/SidebarRows.h"
#include "WidgetEvents.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::findItem;
using tarn::test::waitUntil;

class CommitListInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    static constexpr int newerCommits = 60;

    // main with three commits, checked out; "newer" from main's first commit with commits made after all
    // of main's, so that the date-ordered list shows them first and HEAD's commit far below.
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        repo_ = init_repository("repo");
        commit_file("repo", "main.txt", "0\n", "main 0");
        git(repo_, {"branch", "newer"});
        commit_file("repo", "main.txt", "1\n", "main 1");
        commit_file("repo", "main.txt", "2\n", "main 2");
        git(repo_, {"checkout", "-q", "newer"});
        for (int i = 0; i < newerCommits; ++i)
            commit_file("repo", "newer.txt", std::to_string(i) + "\n", "newer " + std::to_string(i));
        git(repo_, {"checkout", "-q", "main"});
    }

    Window& openShown() {
        Window& tab = open("repo");
        EXPECT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), table(tab)));
        return tab;
    }
    static RevisionTableView* table(const Window& tab) { return controller(tab).tableView(); }
    static std::vector<int> selectedRows(const Window& tab) {
        std::vector<int> rows;
        for (const QModelIndex& index : table(tab)->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The row shows whole in the list's viewport.
    static bool isShown(const Window& tab, int row) {
        const QRect cell = table(tab)->visualRect(table(tab)->model()->index(row, 0));
        return cell.isValid() && cell.top() >= 0 && cell.bottom() < table(tab)->viewport()->height();
    }
    static int currentRow(const Window& tab) { return table(tab)->currentIndex().row(); }
    // HEAD's commit sits below the newer branch's commits.
    static int headRow() { return newerCommits; }
    // The sidebar's row of the local branch named, its group expanded; none when there is none.
    static SidebarItemPtr localBranchRow(SidebarController& bar, SidebarRows& rows, const QString& name) {
        const auto& branches = bar.groupItem(SidebarGroup::branches);
        if (!branches)
            return nullptr;
        rows.expandItem(*branches);
        for (const SidebarItemPtr& child : branches->children())
            if (child->title() == name)
                return child;
        return nullptr;
    }

    std::string repo_;
};

TEST_F(CommitListInTheApplicationTest, TheListOpensOnHeadsCommit) {
    Window& tab = openShown();
    ASSERT_TRUE(waitUntil([&] { return selectedRows(tab) == std::vector<int>{headRow()}; }))
        << (selectedRows(tab).empty() ? -1 : selectedRows(tab).front());
    QCoreApplication::processEvents();
    EXPECT_TRUE(isShown(tab, headRow()));
    EXPECT_EQ(currentRow(tab), headRow());
    // A refresh keeps it.
    controller(tab).refresh(Subdomain::all, std::nullopt, true);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    EXPECT_EQ(selectedRows(tab), std::vector<int>{headRow()});
}

TEST_F(CommitListInTheApplicationTest, HomeAndEndGoToTheFirstAndTheLastCommit) {
    Window& tab = openShown();
    ASSERT_TRUE(waitUntil([&] { return selectedRows(tab) == std::vector<int>{headRow()}; }));
    const int last = table(tab)->model()->rowCount() - 1;
    ASSERT_EQ(last, newerCommits + 2);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> rows;
        int current;
    } cases[] = {
        {Qt::Key_Home, Qt::NoModifier, {0}, 0},
        {Qt::Key_End, Qt::NoModifier, {last}, last},
        {Qt::Key_Home, Qt::ControlModifier, {0}, 0},
        {Qt::Key_End, Qt::ShiftModifier, {}, last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        QTest::keyClick(table(tab), c.key, c.modifiers);
        QCoreApplication::processEvents();
        std::vector<int> expected = c.rows;
        if (expected.empty())
            for (int row = 0; row <= last; ++row)
                expected.push_back(row);
        EXPECT_EQ(selectedRows(tab), expected);
        EXPECT_EQ(currentRow(tab), c.current);
        EXPECT_TRUE(isShown(tab, c.current));
    }
}

// Find, by its key or by Edit > Find, from the sidebar as from the list, shows the list's search bar with
// the focus in its field; Return and Shift-Return in the list then go from match to match, and Escape there
// closes the bar.
TEST_F(CommitListInTheApplicationTest, FindReachesTheSearchBarAndItsKeysWorkFromTheList) {
    Window& tab = openShown();
    ASSERT_TRUE(waitUntil([&] { return selectedRows(tab) == std::vector<int>{headRow()}; }));
    ContextSearchBarView& bar = *controller(tab).contextSearchBarView();
    QWidget* outline = controller(tab).sidebar.lock()->outlineView();
    QAction* find = findItem(*mainWindow(tab).menuBar(), QStringLiteral("Find\u2026"));
    ASSERT_TRUE(find);

    for (QWidget* from : {outline, static_cast<QWidget*>(table(tab))}) {
        for (const bool byMenu : {false, true}) {
            SCOPED_TRACE(std::string(from == outline ? "from the sidebar" : "from the list") +
                         (byMenu ? " by the menu" : " by the key"));
            ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), from));
            if (byMenu) {
                for (QAction* top : mainWindow(tab).menuBar()->actions())
                    if (top->menu())
                        emit top->menu()->aboutToShow();
                ASSERT_TRUE(find->isEnabled());
                find->trigger();
            } else {
                QTest::keyClick(from, Qt::Key_F, Qt::ControlModifier);
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(bar.isBarVisible());
            EXPECT_TRUE(bar.searchTextField()->hasFocus());
            QTest::keyClick(bar.searchTextField(), Qt::Key_Escape);
            EXPECT_FALSE(bar.isBarVisible());
        }
    }

    // "main" is in main's three commits and names HEAD's branch; the search keeps HEAD's commit selected.
    QTest::keyClick(table(tab), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(bar.searchTextField(), QStringLiteral("main"));
    ASSERT_TRUE(waitUntil([&] { return bar.matchesCountLabel()->text() == QStringLiteral("3 matches"); }));
    ASSERT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
    ASSERT_EQ(selectedRows(tab), std::vector<int>{headRow()});
    table(tab)->setFocus();
    QTest::keyClick(table(tab), Qt::Key_Return);
    EXPECT_EQ(selectedRows(tab), std::vector<int>{headRow() + 1});
    QTest::keyClick(table(tab), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(tab), std::vector<int>{headRow()});
    EXPECT_TRUE(bar.isBarVisible());
    QTest::keyClick(table(tab), Qt::Key_Escape);
    EXPECT_FALSE(bar.isBarVisible());
    EXPECT_TRUE(table(tab)->hasFocus());
    EXPECT_EQ(bar.matchesCountLabel()->text(), QString());
}

// Two clicks on a sidebar row as the window system reports them: a double click that runs the row's
// command. A branch is checked out; a tag opens the checkout sheet of its commit.
TEST_F(CommitListInTheApplicationTest, ADoubleClickOnASidebarRowRunsItsCommand) {
    git(repo_, {"tag", "v1", "main~1"});
    Window& tab = openShown();
    const auto bar = controller(tab).sidebar.lock();
    ASSERT_TRUE(bar);
    SidebarRows rows(*bar);
    InputEventHandlerOutlineView& outline = rows.outlineView();
    const auto doubleClick = [&](SidebarGroup group, const QString& title) {
        const auto& folder = bar->groupItem(group);
        ASSERT_TRUE(folder);
        rows.expandItem(*folder);
        SidebarItemPtr item;
        for (const SidebarItemPtr& child : folder->children())
            if (child->title() == title)
                item = child;
        ASSERT_TRUE(item) << title.toStdString();
        const QRect cell = outline.visualRect(rows.index(*item));
        ASSERT_TRUE(cell.isValid());
        QWindow* window = mainWindow(tab).windowHandle();
        ASSERT_TRUE(window);
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier,
                           outline.viewport()->mapTo(&mainWindow(tab), cell.center()));
    };

    ASSERT_NO_FATAL_FAILURE(doubleClick(SidebarGroup::tags, QStringLiteral("v1")));
    ASSERT_TRUE(waitUntil([&] { return tab.visibleSheetController() != nullptr; }));
    TarnSheetController* checkout = tab.visibleSheetController();
    ASSERT_TRUE(checkout->cancelButton);
    checkout->cancelButton->click();
    ASSERT_TRUE(waitUntil([&] { return tab.visibleSheetController() == nullptr; }));

    ASSERT_NO_FATAL_FAILURE(doubleClick(SidebarGroup::branches, QStringLiteral("newer")));
    EXPECT_TRUE(waitUntil([&] { return git(repo_, {"rev-parse", "--abbrev-ref", "HEAD"}) == "newer\n"; }));
    EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
}

// A sidebar menu open while the references change (a branch made by another program) closes with the
// rebuild: its items named the old rows.
TEST_F(CommitListInTheApplicationTest, ARebuildOfTheSidebarClosesItsOpenMenu) {
    Window& tab = openShown();
    const auto bar = controller(tab).sidebar.lock();
    ASSERT_TRUE(bar);
    SidebarRows rows(*bar);
    InputEventHandlerOutlineView& outline = rows.outlineView();
    const SidebarItemPtr newer = localBranchRow(*bar, rows, QStringLiteral("newer"));
    ASSERT_TRUE(newer);
    const QPoint at = outline.visualRect(rows.index(*newer)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, outline.viewport()->mapToGlobal(at));
    QApplication::sendEvent(outline.viewport(), &event);
    const auto openMenu = [&]() -> QMenu* {
        for (QMenu* menu : outline.findChildren<QMenu*>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));

    git(repo_, {"branch", "made-elsewhere"});
    controller(tab).refresh(Subdomain::all);
    EXPECT_TRUE(waitUntil([&] { return openMenu() == nullptr; }));
}

// A click the sidebar refuses (a group's header) keeps the selection as it is, also one the program made:
// after the navigation's "All Commits" has cleared the branch chosen before, the header's click does not
// bring it back.
TEST_F(CommitListInTheApplicationTest, ARefusedSidebarClickKeepsASelectionTheProgramCleared) {
    Window& tab = openShown();
    const auto bar = controller(tab).sidebar.lock();
    ASSERT_TRUE(bar);
    SidebarRows rows(*bar);
    InputEventHandlerOutlineView& outline = rows.outlineView();
    const SidebarItemPtr newer = localBranchRow(*bar, rows, QStringLiteral("newer"));
    ASSERT_TRUE(newer);
    const auto selectedTitles = [&] {
        QStringList titles;
        for (const QModelIndex& index : outline.selectionModel()->selectedIndexes())
            if (const std::optional<int> row = rowForItemIfPresent(outline, index))
                if (const SidebarItemPtr item = rows.itemAtRow(*row))
                    titles << item->title().trimmed();
        titles.removeDuplicates();
        return titles;
    };
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier,
                      outline.visualRect(rows.index(*newer)).center());
    ASSERT_TRUE(waitUntil([&] { return selectedTitles() == QStringList{"newer"}; }));

    NavigationOutlineViewManager& navigation = bar->navigation();
    QTreeView& entries = *navigation.outlineView();
    QTest::mouseClick(
        entries.viewport(), Qt::LeftButton, Qt::NoModifier,
        entries.visualRect(navigation.entryIndex(NavigationOutlineViewManager::allCommits)).center());
    ASSERT_TRUE(waitUntil([&] { return selectedTitles().isEmpty(); }));

    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier,
                      outline.visualRect(rows.index(*bar->groupItem(SidebarGroup::branches))).center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(selectedTitles().isEmpty()) << selectedTitles().join(", ").toStdString();
}

// The subject's tooltip completes a subject that its cell cuts, over the subject only: a subject shown whole
// gets none, and neither do the lanes and labels before it.
TEST_F(CommitListInTheApplicationTest, TheSubjectsTooltipShowsOnlyASubjectTheCellCuts) {
    git(repo_, {"checkout", "-q", "newer"});
    const std::string longSubject = "A subject far too long for its cell " + std::string(300, 'x');
    git(repo_, {"commit", "-q", "--allow-empty", "-m", longSubject});
    git(repo_, {"checkout", "-q", "main"});
    Window& tab = openShown();
    RevisionTableView& list = *table(tab);
    ASSERT_TRUE(waitUntil([&] { return list.model()->rowCount() > 2; }));
    const auto tooltipAt = [&](int row, bool atGraph) {
        QToolTip::hideText();
        waitUntil([] { return !QToolTip::isVisible(); });
        const QRect cell = list.visualRect(list.model()->index(row, 0));
        const QPoint at(atGraph ? cell.left() + 3 : cell.right() - 4, cell.center().y());
        QHelpEvent event(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The subject is there once the row's header page is loaded.
    EXPECT_TRUE(waitUntil([&] { return tooltipAt(0, false).toStdString() == longSubject; }))
        << tooltipAt(0, false).toStdString();
    EXPECT_EQ(tooltipAt(0, true), QString());
    EXPECT_EQ(tooltipAt(1, false), QString());
    QToolTip::hideText();
}

// An author's picture that arrives after the rows were drawn (from a hosting service) is drawn at once:
// the list paints again, as the search results do.
TEST_F(CommitListInTheApplicationTest, AnAvatarThatArrivesLaterIsPainted) {
    Window& tab = openShown();
    QWidget* viewport = table(tab)->viewport();
    ASSERT_TRUE(waitUntil([&] { return table(tab)->model()->rowCount() > 0; }));
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    QCoreApplication::processEvents();
    viewport->installEventFilter(&counter);
    NotificationCenter::defaultCenter().post(Notification{AvatarManager::avatarLoadedNotification(),
                                                          nullptr,
                                                          {},
                                                          {{QStringLiteral("email"), QString("a@b.c")}}});
    EXPECT_TRUE(waitUntil([&] { return counter.paints > 0; }));
    viewport->removeEventFilter(&counter);
}

// The pin button of a branch row, hovered and clicked as a user does, stores the pin in the repository's
// settings through the tab, keeps what another program wrote to the file meanwhile, and shows the branch
// under Pinned; a second click takes the pin out.
TEST_F(CommitListInTheApplicationTest, ASidebarPinButtonPinsAndUnpinsTheBranch) {
    Window& tab = openShown();
    const auto bar = controller(tab).sidebar.lock();
    ASSERT_TRUE(bar);
    const GitModule& module = *controller(tab).gitModule();
    // Another program's edit of the settings file after the tab read it.
    RepositoryConfig::Fields edited = RepositoryConfig::loadFromDisk(module).config->fields();
    edited.tabWidth = 3;
    ASSERT_TRUE(RepositoryConfig(edited).save(module));

    const auto clickPin = [&] {
        SidebarRows rows(*bar);
        InputEventHandlerOutlineView& outline = rows.outlineView();
        const auto& branches = bar->groupItem(SidebarGroup::branches);
        ASSERT_TRUE(branches);
        rows.expandItem(*branches);
        SidebarItemPtr item;
        for (const SidebarItemPtr& child : branches->children())
            if (child->title() == QStringLiteral("newer"))
                item = child;
        ASSERT_TRUE(item);
        const QModelIndex index = rows.index(*item);
        outline.scrollTo(index);
        QRect row = outline.visualRect(index);
        row.setLeft(0);
        row.setRight(outline.viewport()->width() - 1);
        QTest::mouseMove(outline.viewport(), row.center());
        const std::optional<QRect> pin = SidebarDelegate::buttonRects(row, bar->cellState(*item), true).pin;
        ASSERT_TRUE(pin);
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, pin->center());
    };
    const auto stored = [&] { return RepositoryConfig::loadFromDisk(module).config->pinnedReferences(); };
    const auto pinnedTitles = [&] {
        QStringList titles;
        if (const auto& pinned = bar->groupItem(SidebarGroup::pinned))
            for (const SidebarItemPtr& child : pinned->children())
                titles << child->title();
        return titles;
    };

    ASSERT_NO_FATAL_FAILURE(clickPin());
    EXPECT_TRUE(waitUntil([&] { return stored() == QStringList{QStringLiteral("refs/heads/newer")}; }));
    EXPECT_EQ(RepositoryConfig::loadFromDisk(module).config->tabWidth(), 3u);
    EXPECT_TRUE(waitUntil([&] { return pinnedTitles() == QStringList{QStringLiteral("newer")}; }));

    ASSERT_NO_FATAL_FAILURE(clickPin());
    EXPECT_TRUE(waitUntil([&] { return stored().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return pinnedTitles().isEmpty(); }));
}

// A branch's filter button, switched on with a click, stays visible once the pointer has left its row, also
// when the row is selected: it is drawn apart from the fill of the selection.
TEST_F(CommitListInTheApplicationTest, ASwitchedOnFilterButtonShowsOnTheSelectedRow) {
    Window& tab = openShown();
    const auto bar = controller(tab).sidebar.lock();
    ASSERT_TRUE(bar);
    SidebarRows rows(*bar);
    InputEventHandlerOutlineView& outline = rows.outlineView();
    const auto newer = [&] {
        const auto& branches = bar->groupItem(SidebarGroup::branches);
        EXPECT_TRUE(branches);
        rows.expandItem(*branches);
        SidebarItemPtr item;
        for (const SidebarItemPtr& child : branches->children())
            if (child->title() == QStringLiteral("newer"))
                item = child;
        return item;
    };
    const auto rowOf = [&](const SidebarItemPtr& item) {
        const QModelIndex index = rows.index(*item);
        outline.scrollTo(index);
        QRect row = outline.visualRect(index);
        row.setLeft(0);
        row.setRight(outline.viewport()->width() - 1);
        return row;
    };
    SidebarItemPtr item = newer();
    ASSERT_TRUE(item);
    QRect row = rowOf(item);
    QTest::mouseMove(outline.viewport(), row.center());
    const std::optional<QRect> filter = SidebarDelegate::buttonRects(row, bar->cellState(*item), true).filter;
    ASSERT_TRUE(filter);
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, filter->center());
    ASSERT_TRUE(waitUntil([&] {
        item = newer();
        return item && bar->cellState(*item).filterOn && loaded(tab);
    }));
    QTest::mouseMove(outline.viewport(),
                     QPoint(outline.viewport()->width() / 2, outline.viewport()->height() - 2));
    QCoreApplication::processEvents();
    // The row selected with a click on its title.
    row = rowOf(item);
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(row.left() + 40, row.center().y()));
    QTest::mouseMove(outline.viewport(),
                     QPoint(outline.viewport()->width() / 2, outline.viewport()->height() - 2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(outline.selectionModel()->isSelected(rows.index(*item)));
    ASSERT_TRUE(bar->cellState(*item).filterOn);

    row = rowOf(item);
    const std::optional<QRect> shown = SidebarDelegate::buttonRects(row, bar->cellState(*item), false).filter;
    ASSERT_TRUE(shown);
    const QImage image = outline.viewport()->grab().toImage();
    // The row's fill is the commonest colour of the button's square; the funnel shows in pixels far from it.
    std::map<QRgb, int> counts;
    for (int y = shown->top(); y <= shown->bottom(); ++y)
        for (int x = shown->left(); x <= shown->right(); ++x)
            ++counts[image.pixel(x, y)];
    const QColor fill(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first);
    int drawn = 0;
    for (int y = shown->top(); y <= shown->bottom(); ++y)
        for (int x = shown->left(); x <= shown->right(); ++x) {
            const QColor pixel(image.pixel(x, y));
            drawn += std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green()) +
                         std::abs(pixel.blue() - fill.blue()) >
                     150;
        }
    EXPECT_GE(drawn, 10);
}

// After a click on a row's filter button the sidebar is rebuilt from the refreshed repository; the pointer,
// which has not moved, is still over the row, and the row keeps showing its buttons.
TEST_F(CommitListInTheApplicationTest, ARowKeepsItsButtonsUnderThePointerWhenTheSidebarIsRebuilt) {
    Window& tab = openShown();
    const auto bar = controller(tab).sidebar.lock();
    ASSERT_TRUE(bar);
    SidebarRows rows(*bar);
    InputEventHandlerOutlineView& outline = rows.outlineView();
    const auto newer = [&] {
        const auto& branches = bar->groupItem(SidebarGroup::branches);
        EXPECT_TRUE(branches);
        rows.expandItem(*branches);
        SidebarItemPtr item;
        for (const SidebarItemPtr& child : branches->children())
            if (child->title() == QStringLiteral("newer"))
                item = child;
        return item;
    };
    SidebarItemPtr item = newer();
    ASSERT_TRUE(item);
    // Held, so that the rebuilt row's item cannot take its place in memory.
    const SidebarItemPtr before = item;
    const QModelIndex index = rows.index(*item);
    outline.scrollTo(index);
    QRect row = outline.visualRect(index);
    row.setLeft(0);
    row.setRight(outline.viewport()->width() - 1);
    QTest::mouseMove(outline.viewport(), row.center());
    const std::optional<QRect> filter = SidebarDelegate::buttonRects(row, bar->cellState(*item), true).filter;
    ASSERT_TRUE(filter);
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, filter->center());
    ASSERT_TRUE(waitUntil([&] {
        item = newer();
        return item && item != before && bar->cellState(*item).filterOn && loaded(tab);
    }));
    QCoreApplication::processEvents();
    const QModelIndex rebuilt = rows.index(*item);
    EXPECT_EQ(QModelIndex(bar->delegate().hoveredIndex()), rebuilt);
    EXPECT_EQ(outline.indexAt(filter->center()), rebuilt);
}

// Shift+End selects every commit of a long history, most of them on pages of headers never drawn; the list
// menu's "Copy Commit Info" (Alt held) then copies each commit's subject, as Ctrl+Alt+C does.
TEST_F(CommitListInTheApplicationTest, CopyCommitInfoFromTheMenuHasTheSubjectsOfRowsNeverDrawn) {
    constexpr int commits = 700;
    const std::string repo = init_repository("long");
    ASSERT_EQ(tarn::test::importLinearHistory(repo, commits, git_environment()).exit_code, 0);
    git(repo, {"reset", "--quiet", "--hard", "main"});
    Window& tab = open("long");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), table(tab)));
    ASSERT_TRUE(waitUntil([&] { return table(tab)->model()->rowCount() == commits; }));
    tarn::test::WidgetEvents events;
    events.click(table(tab)->viewport(), table(tab)->visualRect(table(tab)->model()->index(0, 0)).center());
    QTest::keyClick(table(tab), Qt::Key_End, Qt::ShiftModifier);
    ASSERT_EQ(selectedRows(tab).size(), static_cast<size_t>(commits));

    const QRect last = table(tab)->visualRect(table(tab)->model()->index(commits - 1, 0));
    ASSERT_TRUE(table(tab)->viewport()->rect().contains(last.center()));
    QApplication::clipboard()->clear();
    events.pause();
    events.rightClick(table(tab)->viewport(), last.center());
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QMenu* candidate : table(tab)->findChildren<QMenu*>())
            if (candidate->isVisible())
                menu = candidate;
        return menu != nullptr;
    }));
    QTest::keyPress(menu, Qt::Key_Alt, Qt::AltModifier);
    QAction* info = findItem(*menu, QStringLiteral("Copy Commit Info"));
    ASSERT_TRUE(info);
    info->trigger();
    menu->close();

    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), commits);
    for (const QString& line : lines)
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{7,} - change \\d+$")).match(line).hasMatch())
            << line.toStdString();
}

// A stash row selected with a commit row: the commit menu acts on both, so "Copy Commit SHA" copies both ids.
TEST_F(CommitListInTheApplicationTest, CopyCommitShaOfAStashAndACommitCopiesBothIds) {
    write_file("repo/main.txt", "changed\n");
    git(repo_, {"stash", "-q"});
    const QString stash = QString::fromStdString(git(repo_, {"rev-parse", "stash@{0}"})).trimmed();
    Window& tab = openShown();
    const auto& source = controller(tab).revisionsDataSource();
    int stashRow = -1;
    ASSERT_TRUE(waitUntil([&] {
        const auto graph = source->visualGraph();
        for (int64_t index = 0; graph && index < graph->rowCount(); ++index)
            if (graph->isStash(index))
                stashRow = static_cast<int>(index);
        return stashRow >= 0;
    }));
    const int commitRow = stashRow + 1;
    ASSERT_LT(commitRow, table(tab)->model()->rowCount());
    table(tab)->scrollTo(table(tab)->model()->index(stashRow, 0));
    tarn::test::WidgetEvents events;
    events.click(table(tab)->viewport(),
                 table(tab)->visualRect(table(tab)->model()->index(stashRow, 0)).center());
    QTest::mouseClick(table(tab)->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      table(tab)->visualRect(table(tab)->model()->index(commitRow, 0)).center());
    ASSERT_EQ(selectedRows(tab), (std::vector<int>{stashRow, commitRow}));

    QApplication::clipboard()->clear();
    events.pause();
    events.rightClick(table(tab)->viewport(),
                      table(tab)->visualRect(table(tab)->model()->index(commitRow, 0)).center());
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QMenu* candidate : table(tab)->findChildren<QMenu*>())
            if (candidate->isVisible())
                menu = candidate;
        return menu != nullptr;
    }));
    QAction* copy = findItem(*menu, QStringLiteral("Copy Commit SHA"));
    ASSERT_TRUE(copy);
    copy->trigger();
    menu->close();
    const QStringList ids = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(ids.size(), 2) << QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(ids.contains(stash));
    const QStringList commits = QString::fromStdString(git(repo_, {"rev-list", "main", "newer"}))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(std::ranges::any_of(ids, [&](const QString& id) { return commits.contains(id); }));
}

} // namespace

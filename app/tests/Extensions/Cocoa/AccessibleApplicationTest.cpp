// The application's accessible tree while a menu is open, as a screen reader walks it from the top: an
// open context menu is one of the application's children, with its items, and goes when it closes; a menu
// opened from another menu or from the menu bar is reached through the item that opened it, not twice; and
// every control of a tab has a name, the cells of hidden headers too.

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controls/FileListView/FileListView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/FileViewHeaderController.h"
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
        EXPECT_TRUE(
            waitUntil([&] { return controller(tab).revisionsDataSource()->visualGraph()->rowCount() == 1; }));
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

namespace {

// What a screen reader meets below interface that has no name, or a name with a key in it ("…\tCtrl+…"):
// one line per such control, with its role and size. Hidden parts are left out; of a list's rows only the
// first few are read.
void collectUnnamed(QAccessibleInterface& interface, QStringList& found, int depth = 0) {
    if (depth > 40)
        return;
    const QAccessible::Role role = interface.role();
    static const QList<QAccessible::Role> named = {
        QAccessible::PushButton, QAccessible::CheckBox,     QAccessible::RadioButton,
        QAccessible::ComboBox,   QAccessible::EditableText, QAccessible::ColumnHeader,
        QAccessible::RowHeader,  QAccessible::List,         QAccessible::Table,
        QAccessible::Tree,       QAccessible::ButtonMenu,   QAccessible::ButtonDropDown,
        QAccessible::SpinBox,    QAccessible::Slider,       QAccessible::PageTab,
    };
    const QString name = interface.text(QAccessible::Name);
    // A header cell that a model left without a title is read by its column's number.
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    const bool numbered = role == QAccessible::ColumnHeader && number.match(name.trimmed()).hasMatch();
    if (named.contains(role) && (name.trimmed().isEmpty() || name.contains(QLatin1Char('\t')) || numbered)) {
        const QRect rect = interface.rect();
        QObject* object = interface.object();
        found << QStringLiteral("role %1 \"%2\" %3x%4 %5")
                     .arg(int(role))
                     .arg(name)
                     .arg(rect.width())
                     .arg(rect.height())
                     .arg(object ? QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') +
                                       object->objectName()
                                 : QStringLiteral("(cell)"));
    }
    const bool rows = role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
    const int children = std::min(interface.childCount(), rows ? 12 : 400);
    for (int index = 0; index < children; ++index) {
        QAccessibleInterface* child = interface.child(index);
        if (!child || child->state().invisible)
            continue;
        collectUnnamed(*child, found, depth + 1);
    }
}

} // namespace

// Every button, box, field, list and header cell of a tab is named for a screen reader, in the commit
// list with its details and in the local changes; a name never carries the key that the tooltip shows
// after a tab, and a toggle's name follows its tooltip ("Hide commit details", then "Show …").
TEST_F(AccessibleApplicationTest, EveryControlOfATabHasANameWithoutItsKey) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    write_file("repo/a.txt", "changed\n");
    write_file("repo/new.txt", "new\n");
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    RevisionTableView* table = controller(tab).tableView();
    ASSERT_TRUE(tarn::test::showWithFocus(&window, table));
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() >= 1; }));
    table->selectRow(table->model()->rowCount() - 1);
    QCoreApplication::processEvents();

    QStringList unnamed;
    collectUnnamed(*QAccessible::queryAccessibleInterface(&window), unnamed);
    EXPECT_TRUE(unnamed.isEmpty()) << "commit list: " << unnamed.join(QLatin1Char('\n')).toStdString();

    // The details pane's toggle, as its tooltip names it; the tooltip names no key, as the View menu's item
    // that does the same has none.
    QAbstractButton* toggle = nullptr;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible() && button->toolTip().startsWith(QStringLiteral("Hide commit details")))
            toggle = button;
    ASSERT_TRUE(toggle);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Name), "Hide commit details");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Description),
              "Hide commit details");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Name), "Show commit details");
    QTest::mouseClick(toggle, Qt::LeftButton);

    controller(tab).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
    QCoreApplication::processEvents();
    unnamed.clear();
    collectUnnamed(*QAccessible::queryAccessibleInterface(&window), unnamed);
    EXPECT_TRUE(unnamed.isEmpty()) << "local changes: " << unnamed.join(QLatin1Char('\n')).toStdString();
}

// A tree whose header is hidden still has it as its first row for a screen reader, which reads its cells:
// in a tab, the sidebar's navigation and references trees and every other tree, shown or not, name theirs by
// what the tree holds instead of a column number or nothing.
TEST_F(AccessibleApplicationTest, TheCellsOfHiddenHeadersAreNamed) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    git("repo", {"branch", "topic"});
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    RevisionTableView* table = controller(tab).tableView();
    ASSERT_TRUE(tarn::test::showWithFocus(&window, table));
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() >= 1; }));
    table->selectRow(0);
    QCoreApplication::processEvents();

    QMap<QString, QString> headers;
    QStringList unnamed;
    // Every tree of the tab, shown now or in another of its views (the file tree, the search results).
    for (QTreeView* tree : window.findChildren<QTreeView*>()) {
        if (!tree->isHeaderHidden() || !tree->model())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(tree);
        ASSERT_TRUE(accessible);
        const QString treeName = accessible->text(QAccessible::Name);
        for (int column = 0; column < tree->model()->columnCount(); ++column) {
            QAccessibleInterface* cell = accessible->child(column);
            ASSERT_TRUE(cell) << treeName.toStdString();
            ASSERT_EQ(cell->role(), QAccessible::ColumnHeader) << treeName.toStdString();
            const QString name = cell->text(QAccessible::Name).trimmed();
            headers.insert(treeName, name);
            bool numbered = false;
            name.toInt(&numbered);
            if (name.isEmpty() || numbered)
                unnamed << treeName + QStringLiteral(": \"") + name + QLatin1Char('"');
        }
    }
    EXPECT_EQ(headers.value(QStringLiteral("References")), QStringLiteral("References"));
    EXPECT_EQ(headers.value(QStringLiteral("Navigation")), QStringLiteral("Navigation"));
    EXPECT_EQ(headers.value(QStringLiteral("File Tree")), QStringLiteral("File Tree"));
    EXPECT_EQ(headers.value(QStringLiteral("Search Results")), QStringLiteral("Search Results"));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}

// The diff header's buttons show glyphs ("\u2191", "\u00b6", "\u25eb"); a screen reader reads each by what
// its tooltip says it does, without the key, as it reads every other control, and the key in its
// description.
TEST_F(AccessibleApplicationTest, TheDiffHeadersButtonsAreNamedByWhatTheyDoNotByTheirGlyphs) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\nb\n", "first");
    write_file("repo/a.txt", "a\nchanged\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    RepositoryController& repository = controller(tab);
    repository.showLocalChanges(false);
    CommitController* commit = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        commit = repository.commitController();
        return commit && commit->stageFileViewController().unstagedFileListView()->numberOfRows() == 1;
    }));
    commit->stageFileViewController().unstagedFileListView()->selectFile("a.txt");
    FileViewHeaderController& header = commit->diffController()->fileDiffView()->header();
    ASSERT_TRUE(waitUntil([&] { return header.view() && header.view()->isVisible(); }));
    QCoreApplication::processEvents();

    const auto name = [](QWidget* widget, QAccessible::Text text = QAccessible::Name) {
        return QAccessible::queryAccessibleInterface(widget)->text(text);
    };
    EXPECT_EQ(name(header.showHiddenSymbolsToggleButton), QStringLiteral("Show Hidden Symbols"));
    EXPECT_EQ(name(header.ignoreWhitespacesToggleButton), QStringLiteral("Ignore Whitespace"));
    EXPECT_EQ(name(header.increaseVisibleLinesButton), QStringLiteral("More Context Lines"));
    EXPECT_EQ(name(header.previousButton), QStringLiteral("Previous Change"));
    EXPECT_EQ(name(header.previousButton, QAccessible::Description),
              QStringLiteral("Previous Change (Ctrl+Up)"));

    // Every control of the header a screen reader meets, walked from the header down.
    QStringList unworded;
    const std::function<void(QAccessibleInterface&)> walk = [&](QAccessibleInterface& interface) {
        const QAccessible::Role role = interface.role();
        const QString text = interface.text(QAccessible::Name);
        if ((role == QAccessible::PushButton || role == QAccessible::CheckBox ||
             role == QAccessible::ButtonMenu) &&
            std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            unworded << QStringLiteral("\"") + text + QStringLiteral("\" ") +
                            interface.text(QAccessible::Description);
        for (int index = 0; index < interface.childCount(); ++index)
            if (QAccessibleInterface* child = interface.child(index); child && !child->state().invisible)
                walk(*child);
    };
    walk(*QAccessible::queryAccessibleInterface(header.view()));
    EXPECT_TRUE(unworded.isEmpty()) << unworded.join(QLatin1Char('\n')).toStdString();

    // A toggle keeps its name when it is switched on.
    QTest::mouseClick(header.showHiddenSymbolsToggleButton, Qt::LeftButton);
    EXPECT_EQ(name(header.showHiddenSymbolsToggleButton), QStringLiteral("Show Hidden Symbols"));
    QTest::mouseClick(header.showHiddenSymbolsToggleButton, Qt::LeftButton);
}

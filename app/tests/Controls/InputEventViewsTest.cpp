/*
 * Drives a table view, an outline view and a double-click table with synthetic mouse and key
 * events, and records what their closures or delegate receive. A fixture for each view shows it
 * with a small model, and the helper functions translate row numbers into model indexes and
 * viewport points. The tests pin down the order of selection, press, release and report, as well
 * as which events a handler consumes and which go on to Qt's own handling. The right-click rules
 * are the same for the three views and are checked by one shared template. The last test leaves
 * widgets aside and checks how the stored form of an expanded tree is read back.
 */
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Controls/InputEventHandlerOutlineView.h"
#include "Controls/InputEventHandlerTableView.h"
#include "Controls/TableViewWithDoubleClick.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "Models/ExpandedOutlineViewItem.h"
#include "WidgetEvents.h"

using tarn::test::WidgetEvents;

namespace {

// The parent owns the model, so a view passed as parent takes its rows with it when it is
// destroyed.
QStandardItemModel* makeRows(QObject* parent, int count) {
    auto* model = new QStandardItemModel(parent);
    for (int row = 0; row < count; ++row)
        model->appendRow(new QStandardItem(QStringLiteral("row %1").arg(row)));
    return model;
}

// Two folders with two items each: rows Work, tarn, tools, Home, notes, photos once expanded.
QStandardItemModel* makeTree(QObject* parent) {
    auto* model = new QStandardItemModel(parent);
    for (const auto& [folder, children] : {std::pair{"Work", QStringList{"tarn", "tools"}},
                                           std::pair{"Home", QStringList{"notes", "photos"}}}) {
        auto* item = new QStandardItem(QString::fromLatin1(folder));
        for (const QString& child : children)
            item->appendRow(new QStandardItem(child));
        model->appendRow(item);
    }
    return model;
}

// Rows of a tree are its visible rows.
QModelIndex indexAtRow(QAbstractItemView& view, int row) {
    // A tree has to be asked by visible row: model()->index(1, 0) would give Home, the second
    // root, while visible row 1 of the expanded tree is tarn.
    if (auto* tree = qobject_cast<QTreeView*>(&view))
        return itemAtRow(*tree, row);
    return view.model()->index(row, 0);
}

// visualRect works in viewport coordinates, which is why the tests send their mouse events to the
// viewport and not to the view itself.
QPoint rowCenter(QAbstractItemView& view, int row) {
    return view.visualRect(indexAtRow(view, row)).center();
}

// Three pixels above the bottom edge. This is empty space only while the rows end higher up, so a
// fixture with many more rows would need a taller view than the 400 pixels used here.
QPoint belowLastRow(QAbstractItemView& view) {
    return QPoint(10, view.viewport()->height() - 3);
}

// Selects through the selection model, without mouse events, so no click closure or delegate runs.
// Clearing first makes the given rows the whole selection. The current index is not moved by this;
// a test that depends on it must set it separately.
void selectRows(QAbstractItemView& view, std::initializer_list<int> rows) {
    view.selectionModel()->clearSelection();
    for (int row : rows)
        view.selectionModel()->select(indexAtRow(view, row),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        table.setModel(makeRows(&table, 5));
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setSelectionMode(QAbstractItemView::ExtendedSelection);
        table.resize(300, 400);
        table.show();
    }

    InputEventHandlerTableView table;
    WidgetEvents events;
};

TEST_F(TableFixture, ClickClosureTakesTheClickOverAndSelectsNothing) {
    std::vector<int> clicked;
    // With this closure set, the view hands over the click together with its row, and its own
    // selection handling does not take place.
    table.onMouseDown = [&](const QMouseEvent& event, int row) {
        EXPECT_EQ(event.button(), Qt::LeftButton);
        clicked.push_back(row);
    };
    events.click(table.viewport(), rowCenter(table, 2));
    EXPECT_EQ(clicked, std::vector<int>{2});
    EXPECT_FALSE(table.selectionModel()->hasSelection());
}

// The first press of a double click cannot be known to be one, so it is reported as a plain click;
// a double-click handler must expect that the click handler has already run for the same row.
TEST_F(TableFixture, DoubleClickReportsFirstClickThenDoubleClick) {
    std::vector<std::string> calls;
    table.onMouseDown = [&](const QMouseEvent&, int row) { calls.push_back("click " + std::to_string(row)); };
    table.onDoubleClick = [&](const QMouseEvent&, int row) {
        calls.push_back("double " + std::to_string(row));
    };
    events.doubleClick(table.viewport(), rowCenter(table, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"click 1", "double 1"}));
}

TEST_F(TableFixture, WithoutClosuresAClickSelectsAndBelowTheRowsNoClosureRuns) {
    int calls = 0;
    table.onDoubleClick = [&](const QMouseEvent&, int) { ++calls; };
    events.click(table.viewport(), rowCenter(table, 3));
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>{3});

    table.onMouseDown = [&](const QMouseEvent&, int) { ++calls; };
    // Separates the next clicks from the one before, so that they count from one again and do not
    // continue a multiple click.
    events.pause();
    events.doubleClick(table.viewport(), belowLastRow(table));
    EXPECT_EQ(calls, 0);
}

TEST_F(TableFixture, KeysReachTheClosureAndUnhandledKeysNavigate) {
    std::vector<int> keys;
    // The closure captures this by reference, so changing it later switches the answer of the
    // closure already installed.
    bool handle = true;
    table.onKeyDown = [&](QKeyEvent& event) {
        keys.push_back(event.key());
        return handle;
    };
    table.setCurrentIndex(table.model()->index(0, 0));
    // The closure returned true, so the key counts as handled and the current row stays at 0.
    // After a false answer the same key reaches the table's own navigation and moves to row 1.
    EXPECT_TRUE(WidgetEvents::key(&table, Qt::Key_Down));
    EXPECT_EQ(table.currentIndex().row(), 0);

    handle = false;
    WidgetEvents::key(&table, Qt::Key_Down);
    EXPECT_EQ(table.currentIndex().row(), 1);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Down, Qt::Key_Down}));
}

TEST_F(TableFixture, KeyEquivalentClosureTakesTheShortcutAndItsKeyPress) {
    int equivalents = 0;
    int keyDowns = 0;
    // Ctrl+C is claimed here and so never gets to onKeyDown. Ctrl+V is asked about as well but
    // declined, and goes on as an ordinary key press: two questions, one key-down.
    table.onPerformKeyEquivalent = [&](QKeyEvent& event) {
        ++equivalents;
        return event.key() == Qt::Key_C;
    };
    table.onKeyDown = [&](QKeyEvent&) {
        ++keyDowns;
        return true;
    };
    // Qt asks with a shortcut-override event before it delivers the key press.
    EXPECT_TRUE(WidgetEvents::key(&table, Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(keyDowns, 0);

    WidgetEvents::key(&table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(equivalents, 2);
    EXPECT_EQ(keyDowns, 1);
}

TEST(InputEventHandlerTableView, TabGoesToTheResolvedViews) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* table = new InputEventHandlerTableView(&window);
    auto* after = new QLineEdit(&window);
    auto* elsewhere = new QLineEdit(&window);
    // The casts give the braced list one element type, which it needs to be iterated. The order of
    // adding sets the layout only; the tab order comes from the order in which the widgets were
    // created.
    for (QWidget* widget : {static_cast<QWidget*>(before), static_cast<QWidget*>(table),
                            static_cast<QWidget*>(after), static_cast<QWidget*>(elsewhere)})
        layout->addWidget(widget);
    table->setModel(makeRows(table, 3));
    window.show();
    // Focus moves are tested on an active window, so it is activated before the first setFocus.
    QApplication::setActiveWindow(&window);

    table->setFocus();
    WidgetEvents::key(table, Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), after);

    // A resolver replaces the normal tab order when it returns a widget. The one for the previous
    // target returns null, and then the usual chain applies, so Backtab still ends at the field
    // before the table.
    table->resolveNextTabTarget = [&] { return elsewhere; };
    table->resolvePreviousTabTarget = [&]() -> QWidget* { return nullptr; };
    table->setFocus();
    WidgetEvents::key(table, Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), elsewhere);
    table->setFocus();
    WidgetEvents::key(table, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.focusWidget(), before);
}

// A right click on a row outside the selection acts on that row alone and leaves the selection as it was;
// on a selected row it acts on the whole selection.
template <typename View> void expectRightClickActsOnClickedRow(View& view, WidgetEvents& events) {
    QList<int> menuRows;
    // Starts at a value that is neither a row nor the -1 that clickedRow gives when there is no
    // clicked row, so a closure that never ran cannot pass for a correct result.
    int clickedRowDuringMenu = -2;
    view.onContextMenu = [&](const QList<int>& rows, const QPoint&) {
        menuRows = rows;
        // Read inside the closure because the clicked row belongs to the open menu; the last check
        // below finds it back at -1.
        clickedRowDuringMenu = view.clickedRow();
    };
    selectRows(view, {0, 1});
    events.rightClick(view.viewport(), rowCenter(view, 3));
    EXPECT_EQ(menuRows, QList<int>{3});
    EXPECT_EQ(clickedRowDuringMenu, 3);
    EXPECT_EQ(view.selectedRowIndexes(), (QList<int>{0, 1}));

    events.pause();
    events.rightClick(view.viewport(), rowCenter(view, 1));
    EXPECT_EQ(menuRows, (QList<int>{0, 1}));
    EXPECT_EQ(view.selectedRowIndexes(), (QList<int>{0, 1}));

    // A menu opened from the keyboard has no clicked row, so it acts on the selection, here still
    // rows 0 and 1.
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(1, 1),
                               view.viewport()->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(view.viewport(), &keyboard);
    EXPECT_EQ(menuRows, (QList<int>{0, 1}));
    EXPECT_EQ(view.clickedRow(), -1);
}

TEST_F(TableFixture, RightClickOutsideTheSelectionActsOnThatRowAlone) {
    expectRightClickActsOnClickedRow(table, events);
}

class OutlineFixture : public ::testing::Test {
protected:
    // Expanding comes after setting the model, because the expanded state belongs to the model's
    // items. Afterwards the two folders and their four children make up the visible rows 0 to 5
    // that the tests address.
    void SetUp() override {
        outline.setModel(makeTree(&outline));
        outline.setHeaderHidden(true);
        outline.setSelectionMode(QAbstractItemView::ExtendedSelection);
        outline.resize(300, 400);
        outline.show();
        outline.expandAll();
    }

    QModelIndex item(int row) const { return itemAtRow(outline, row); }
    QPoint center(int row) const { return outline.visualRect(item(row)).center(); }

    InputEventHandlerOutlineView outline;
    WidgetEvents events;
};

TEST_F(OutlineFixture, VisibleRowsCountExpandedChildren) {
    EXPECT_EQ(numberOfRows(outline), 6);
    EXPECT_EQ(item(4).data().toString(), "notes");
    EXPECT_EQ(rowForItemIfPresent(outline, item(4)), 4);
    // Collapsing Work hides two of the six rows. Home moves from row 3 to row 1, tools has no row
    // although its index is still valid, and row 4 no longer exists since 0 to 3 remain.
    outline.collapse(item(0));
    const QModelIndex tools = outline.model()->index(1, 0, outline.model()->index(0, 0));
    EXPECT_EQ(rowForItemIfPresent(outline, tools), std::nullopt);
    EXPECT_EQ(rowForItemIfPresent(outline, QModelIndex()), std::nullopt);
    EXPECT_EQ(item(1).data().toString(), "Home");
    EXPECT_FALSE(item(4).isValid());
}

TEST_F(OutlineFixture, SingleClickSelectsFirstAndReportsAfterTheRelease) {
    std::vector<bool> mouseDownWhileSelecting;
    // Records whether the button counts as held at the moment the selection changes. One entry of
    // true proves both that the selection changed once and that it did so during the press.
    QObject::connect(outline.selectionModel(), &QItemSelectionModel::selectionChanged, &outline,
                     [&] { mouseDownWhileSelecting.push_back(outline.isMouseDown()); });
    std::vector<int> reported;
    bool releasedBeforeReport = false;
    // The outline waits for the release before it reports, yet passes on the event of the press,
    // so a handler sees a press type while isMouseDown is already false. Its arguments are also in
    // the opposite order to the table's closure.
    outline.onMouseDown = [&](int row, const QMouseEvent& event) {
        reported.push_back(row);
        releasedBeforeReport = !outline.isMouseDown() && event.type() == QEvent::MouseButtonPress;
    };
    const QPoint point = center(2);
    events.press(outline.viewport(), point);
    EXPECT_TRUE(outline.isMouseDown());
    EXPECT_TRUE(reported.empty());
    events.release(outline.viewport(), point);

    EXPECT_EQ(reported, std::vector<int>{2});
    EXPECT_TRUE(releasedBeforeReport);
    EXPECT_EQ(mouseDownWhileSelecting, std::vector<bool>{true});
    EXPECT_EQ(outline.selectedRowIndexes(), QList<int>{2});
}

// A series of clicks gives at most one click report and one double-click report. The third press
// of the triple click adds nothing: clicks goes from 1 to 2 and doubles gains just row 4. Below
// the last row neither closure runs.
TEST_F(OutlineFixture, DoubleAndTripleClicks) {
    int clicks = 0;
    std::vector<int> doubles;
    outline.onMouseDown = [&](int, const QMouseEvent&) { ++clicks; };
    outline.onDoubleClick = [&](int row) { doubles.push_back(row); };
    events.doubleClick(outline.viewport(), center(1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, std::vector<int>{1});

    events.pause();
    events.tripleClick(outline.viewport(), center(4));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(doubles, (std::vector<int>{1, 4}));

    events.pause();
    events.doubleClick(outline.viewport(), belowLastRow(outline));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(doubles.size(), 2u);
}

TEST_F(OutlineFixture, KeysReachTheClosure) {
    int keys = 0;
    outline.onKeyDown = [&](QKeyEvent& event) {
        ++keys;
        // Space is consumed, while Down is declined and moves the current row from 0 to 1; the
        // closure sees both.
        return event.key() == Qt::Key_Space;
    };
    outline.setCurrentIndex(item(0));
    EXPECT_TRUE(WidgetEvents::key(&outline, Qt::Key_Space));
    WidgetEvents::key(&outline, Qt::Key_Down);
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(rowForItemIfPresent(outline, outline.currentIndex()), 1);
}

TEST_F(OutlineFixture, RightClickOutsideTheSelectionActsOnThatRowAlone) {
    expectRightClickActsOnClickedRow(outline, events);
}

// Being a QObject lets the fixture hold it in a QPointer, which notices when a test deletes it
// early.
class DoubleClickDelegate : public QObject, public TableViewWithDoubleClickDelegate {
public:
    explicit DoubleClickDelegate(TableViewWithDoubleClick& table)
        : table_(table) {}

    void didClick(int row) override {
        calls.push_back("click " + std::to_string(row));
        // A copy taken during the callback, since looking at the selection after the event would
        // not show whether it had been updated before the delegate was called.
        selectedAtClick = table_.selectedRowIndexes();
    }
    void didDoubleClick(int row) override { calls.push_back("double " + std::to_string(row)); }
    void tableViewDidPressReturnAt(TableViewWithDoubleClick& table, int row) override {
        EXPECT_EQ(&table, &table_);
        calls.push_back("return " + std::to_string(row));
    }

    std::vector<std::string> calls;
    QList<int> selectedAtClick;

private:
    TableViewWithDoubleClick& table_;
};

class DoubleClickTableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        table.setModel(makeRows(&table, 5));
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setSelectionMode(QAbstractItemView::ExtendedSelection);
        table.resize(300, 400);
        table.show();
        delegate = new DoubleClickDelegate(table);
        table.setTableViewDoubleClickDelegate(delegate);
    }
    // The delegate has no parent and is freed here. When a test has already deleted it, the
    // QPointer is null and the delete does nothing.
    void TearDown() override { delete delegate; }

    TableViewWithDoubleClick table;
    QPointer<DoubleClickDelegate> delegate;
    WidgetEvents events;
};

TEST_F(DoubleClickTableFixture, ClicksReachTheDelegateAfterTheSelection) {
    events.click(table.viewport(), rowCenter(table, 2));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"click 2"});
    EXPECT_EQ(delegate->selectedAtClick, QList<int>{2});

    events.pause();
    events.tripleClick(table.viewport(), rowCenter(table, 3));
    // As in the outline, three presses give one click and one double click; the third is not
    // reported.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"click 2", "click 3", "double 3"}));

    events.pause();
    events.click(table.viewport(), belowLastRow(table));
    EXPECT_EQ(delegate->calls.size(), 3u);
}

TEST_F(DoubleClickTableFixture, ReturnOnASelectedRow) {
    // With no row selected the table leaves Return unhandled, so it stays available to the
    // surrounding widgets.
    EXPECT_FALSE(WidgetEvents::key(&table, Qt::Key_Return));
    EXPECT_TRUE(delegate->calls.empty());

    selectRows(table, {4});
    // selectRows leaves the current index alone, so it is set here to the row that is selected.
    table.setCurrentIndex(table.model()->index(4, 0));
    EXPECT_TRUE(WidgetEvents::key(&table, Qt::Key_Return));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"return 4"});

    // The table does not own its delegate and must notice its end: the getter turns null, Return
    // on the selected row is still accepted, and the click that follows must run without a
    // receiver.
    delete delegate;
    EXPECT_EQ(table.tableViewDoubleClickDelegate(), nullptr);
    EXPECT_TRUE(WidgetEvents::key(&table, Qt::Key_Return));
    events.click(table.viewport(), rowCenter(table, 1));
}

TEST_F(DoubleClickTableFixture, RightClickOutsideTheSelectionActsOnThatRowAlone) {
    expectRightClickActsOnClickedRow(table, events);
    // The menu has its own closure; a right click is not passed to the delegate as a click.
    EXPECT_TRUE(delegate->calls.empty());
}

TEST(ExpandedOutlineViewItem, CodecRoundTripsAndDropsBrokenItems) {
    // Work holds tarn, which holds src, and tools, so the round trip covers three levels as well
    // as empty lists of children.
    const QList<ExpandedOutlineViewItem> tree{{"Work", {{"tarn", {{"src", {}}}}, {"tools", {}}}},
                                              {"Home", {}}};
    const QVariantList stored = ExpandedOutlineViewItem::propertyList(tree);
    EXPECT_EQ(ExpandedOutlineViewItem::items(QVariant(stored)), tree);
    EXPECT_EQ(ExpandedOutlineViewItem::item(stored.first()), tree.first());

    // A child without "children" goes, with its subtree; its siblings stay.
    QVariantMap work = stored.first().toMap();
    QVariantList children = work["children"].toList();
    QVariantMap tarn = children.first().toMap();
    tarn.remove("children");
    // QVariant hands out copies of its maps and lists, so the changed child has to be written back
    // level by level before work contains the change.
    children[0] = tarn;
    work["children"] = children;
    const std::optional<ExpandedOutlineViewItem> pruned = ExpandedOutlineViewItem::item(work);
    ASSERT_TRUE(pruned);
    EXPECT_EQ(*pruned, (ExpandedOutlineViewItem{"Work", {{"tools", {}}}}));

    // A root without "title" or "children", or with a title that is not text, gives nothing.
    for (const char* missing : {"title", "children"}) {
        QVariantMap broken = stored.first().toMap();
        broken.remove(missing);
        EXPECT_EQ(ExpandedOutlineViewItem::item(broken), std::nullopt) << missing;
    }
    QVariantMap numberTitle = stored.first().toMap();
    // A QVariant holding 7 could be converted to text; the reader goes by the stored type and
    // rejects the item instead.
    numberTitle["title"] = 7;
    EXPECT_EQ(ExpandedOutlineViewItem::item(numberTitle), std::nullopt);
    EXPECT_EQ(ExpandedOutlineViewItem::item(QVariant("Work")), std::nullopt);
    EXPECT_EQ(ExpandedOutlineViewItem::items(QVariant("Work")), std::nullopt);

    // Equality goes down into the children: the same title with a different child, or with none,
    // is a different item.
    const ExpandedOutlineViewItem a{"A", {{"B", {}}}};
    EXPECT_FALSE(a == (ExpandedOutlineViewItem{"A", {{"C", {}}}}));
    EXPECT_FALSE(a == (ExpandedOutlineViewItem{"A", {}}));
}

} // namespace

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Controls/RowInputView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "WidgetEvents.h"

using tarn::test::WidgetEvents;

namespace {

// A row list that answers left presses as a test tells it and records what reaches its two hooks.
template <typename ItemView> class ProbeView : public RowInputView<ItemView> {
public:
    using typename RowInputView<ItemView>::LeftPress;
    using RowInputView<ItemView>::isReportedClickDown;

    struct Ended {
        int row;
        int count;
        QEvent::Type pressType;
        bool operator==(const Ended&) const = default;
    };

    LeftPress answer = LeftPress::inherited;
    std::vector<std::pair<int, int>> presses;
    std::vector<Ended> ended;
    // The selection as each reported click ended, so that the view's own handling is seen to come first.
    std::vector<QList<int>> selectedAtEnd;

protected:
    LeftPress leftPressOnRow(const QMouseEvent&, int row, int count) override {
        presses.emplace_back(row, count);
        return answer;
    }
    void clickEnded(int row, int count, const QMouseEvent& press) override {
        ended.push_back({row, count, press.type()});
        selectedAtEnd.push_back(this->selectedRowIndexes());
    }
};

template <typename ItemView> constexpr bool isTree = std::is_base_of_v<QTreeView, ItemView>;

// Six rows as the user sees them. In the tree they are two expanded folders with two items each (Work,
// tarn, tools, Home, notes, photos), so that visible rows and model rows differ.
template <typename ItemView> std::unique_ptr<ProbeView<ItemView>> makeView() {
    auto view = std::make_unique<ProbeView<ItemView>>();
    auto* model = new QStandardItemModel(view.get());
    if constexpr (isTree<ItemView>) {
        for (const char* folder : {"Work", "Home"}) {
            auto* item = new QStandardItem(QString::fromLatin1(folder));
            for (int child = 0; child < 2; ++child)
                item->appendRow(new QStandardItem(QStringLiteral("%1 %2").arg(folder).arg(child)));
            model->appendRow(item);
        }
        view->setModel(model);
        view->setHeaderHidden(true);
        view->expandAll();
    } else {
        for (int row = 0; row < 6; ++row)
            model->appendRow(new QStandardItem(QStringLiteral("row %1").arg(row)));
        view->setModel(model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->resize(300, 400);
    view->show();
    return view;
}

template <typename ItemView> QModelIndex indexAtRow(const ItemView& view, int row) {
    if constexpr (isTree<ItemView>)
        return itemAtRow(view, row);
    else
        return view.model()->index(row, 0);
}

template <typename ItemView> int currentRow(const ItemView& view) {
    if constexpr (isTree<ItemView>)
        return rowForItemIfPresent(view, view.currentIndex()).value_or(-1);
    else
        return view.currentIndex().row();
}

template <typename ItemView> QPoint rowCenter(const ItemView& view, int row) {
    return view.visualRect(indexAtRow(view, row)).center();
}

// The band of a row in viewport coordinates; a table's row includes its grid line.
template <typename ItemView> std::pair<int, int> rowBand(const ItemView& view, int row) {
    if constexpr (isTree<ItemView>) {
        const QRect rect = view.visualRect(indexAtRow(view, row));
        return {rect.top(), rect.bottom()};
    } else {
        const int top = view.rowViewportPosition(row);
        return {top, top + view.rowHeight(row) - 1};
    }
}

template <typename ItemView> void selectRows(ItemView& view, std::initializer_list<int> rows) {
    view.selectionModel()->clearSelection();
    for (int row : rows)
        view.selectionModel()->select(indexAtRow(view, row),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

template <typename ItemView> class RowInputViewTest : public ::testing::Test {
protected:
    using View = ProbeView<ItemView>;
    using LeftPress = typename View::LeftPress;
    WidgetEvents events;
};

struct ItemViewNames {
    template <typename ItemView> static std::string GetName(int) {
        return isTree<ItemView> ? "Tree" : "Table";
    }
};

using ItemViews = ::testing::Types<QTableView, QTreeView>;
TYPED_TEST_SUITE(RowInputViewTest, ItemViews, ItemViewNames);

// A press on row 2 dragged to row 4 and released: the view's own handling selects (and drag-selects)
// unless the press was taken over, and a reported click ends with the release, after the selection.
TYPED_TEST(RowInputViewTest, LeftPressAnswersDecideWhoHandlesTheClick) {
    using LeftPress = typename TestFixture::LeftPress;
    using Ended = typename TestFixture::View::Ended;
    struct Case {
        const char* name;
        LeftPress answer;
        QList<int> selectedAfterPress;
        QList<int> selectedAfterDrag;
        int currentAfterDrag;
        bool reported;
    };
    const Case cases[] = {
        {"inherited", LeftPress::inherited, {2}, {2, 3, 4}, 4, false},
        {"taken over", LeftPress::takenOver, {}, {}, -1, false},
        {"reported", LeftPress::reportedOnRelease, {2}, {2, 3, 4}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeView<TypeParam>();
        view->answer = c.answer;
        QWidget* viewport = view->viewport();
        this->events.pause();
        this->events.press(viewport, rowCenter(*view, 2));
        EXPECT_EQ(view->presses, (std::vector<std::pair<int, int>>{{2, 1}}));
        EXPECT_EQ(view->selectedRowIndexes(), c.selectedAfterPress);
        EXPECT_EQ(view->isReportedClickDown(), c.reported);

        this->events.move(viewport, rowCenter(*view, 4), Qt::LeftButton);
        EXPECT_EQ(view->selectedRowIndexes(), c.selectedAfterDrag);
        EXPECT_EQ(currentRow(*view), c.currentAfterDrag);
        EXPECT_TRUE(view->ended.empty());

        this->events.release(viewport, rowCenter(*view, 4));
        EXPECT_FALSE(view->isReportedClickDown());
        if (c.reported) {
            EXPECT_EQ(view->ended, (std::vector<Ended>{{2, 1, QEvent::MouseButtonPress}}));
            EXPECT_EQ(view->selectedAtEnd, std::vector<QList<int>>{c.selectedAfterDrag});
        } else {
            EXPECT_TRUE(view->ended.empty());
        }
    }
}

// The second press of a double click is asked about with count 2; the view's own double-click handling
// (its doubleClicked signal) runs only when it saw that press. So it is whether the double click comes as
// the window system delivers it (Qt gives a widget no second press, only the double click) or with both.
TYPED_TEST(RowInputViewTest, DoubleClicksReachTheViewOnlyForPressesItSaw) {
    using LeftPress = typename TestFixture::LeftPress;
    struct Case {
        const char* name;
        LeftPress answer;
        int viewDoubleClicks;
        std::vector<int> endedCounts;
    };
    const Case cases[] = {
        {"inherited", LeftPress::inherited, 1, {}},
        {"taken over", LeftPress::takenOver, 0, {}},
        {"reported", LeftPress::reportedOnRelease, 1, {1, 2}},
    };
    for (const bool fromWindowSystem : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fromWindowSystem ? " from the window system" : ""));
            auto view = makeView<TypeParam>();
            view->answer = c.answer;
            QSignalSpy doubleClicked(view.get(), &QAbstractItemView::doubleClicked);
            this->events.pause();
            if (fromWindowSystem) {
                ASSERT_TRUE(view->windowHandle());
                QTest::mouseDClick(view->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                   view->viewport()->mapTo(view.get(), rowCenter(*view, 4)));
            } else {
                this->events.doubleClick(view->viewport(), rowCenter(*view, 4));
            }
            EXPECT_EQ(view->presses, (std::vector<std::pair<int, int>>{{4, 1}, {4, 2}}));
            EXPECT_EQ(doubleClicked.count(), c.viewDoubleClicks);
            std::vector<int> endedCounts;
            for (const auto& ended : view->ended) {
                EXPECT_EQ(ended.row, 4);
                endedCounts.push_back(ended.count);
            }
            EXPECT_EQ(endedCounts, c.endedCounts);
            EXPECT_EQ(view->selectedRowIndexes(),
                      c.answer == LeftPress::takenOver ? QList<int>{} : QList<int>{4});
        }
}

// A right press and a drag with the right button held leave the selection alone. While the menu for a
// row outside the selection is up, a ring is drawn on that row and nowhere else; a menu for a selected
// row draws none.
TYPED_TEST(RowInputViewTest, RightPressSelectsNothingAndRingsTheClickedRowDuringItsMenu) {
    auto view = makeView<TypeParam>();
    QWidget* viewport = view->viewport();
    selectRows(*view, {0});
    QImage duringMenu;
    view->onContextMenu = [&](const QList<int>&, const QPoint&) { duringMenu = viewport->grab().toImage(); };
    const auto differingRows = [&] {
        const QImage afterMenu = viewport->grab().toImage();
        EXPECT_EQ(duringMenu.size(), afterMenu.size());
        QList<int> rows;
        for (int y = 0; y < afterMenu.height(); ++y) {
            for (int x = 0; x < afterMenu.width(); ++x) {
                if (duringMenu.pixel(x, y) != afterMenu.pixel(x, y) && !rows.contains(y))
                    rows.append(y);
            }
        }
        return rows;
    };

    this->events.press(viewport, rowCenter(*view, 4), Qt::RightButton);
    this->events.move(viewport, rowCenter(*view, 5), Qt::RightButton);
    EXPECT_EQ(view->selectedRowIndexes(), QList<int>{0});
    EXPECT_EQ(view->clickedRow(), 4);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, rowCenter(*view, 4),
                           viewport->mapToGlobal(rowCenter(*view, 4)));
    QApplication::sendEvent(viewport, &menu);
    this->events.release(viewport, rowCenter(*view, 5), Qt::RightButton);
    EXPECT_TRUE(view->presses.empty());
    EXPECT_EQ(view->selectedRowIndexes(), QList<int>{0});
    const QList<int> ringRows = differingRows();
    ASSERT_FALSE(ringRows.isEmpty());
    const auto [top, bottom] = rowBand(*view, 4);
    EXPECT_GE(ringRows.first(), top);
    EXPECT_LE(ringRows.last(), bottom);

    this->events.pause();
    this->events.rightClick(viewport, rowCenter(*view, 0));
    EXPECT_TRUE(differingRows().isEmpty());
}

// Keys go to the closures before the view's own handling; a shortcut the key-equivalent closure takes
// takes its key press too; Tab and Shift-Tab go to the views the owner names.
TYPED_TEST(RowInputViewTest, KeysAndTabGoToTheClosuresFirst) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    auto view = makeView<TypeParam>();
    layout->addWidget(view.get());
    auto* elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    window.show();
    QApplication::setActiveWindow(&window);

    std::vector<int> keyDowns;
    bool handle = true;
    view->onKeyDown = [&](QKeyEvent& event) {
        keyDowns.push_back(event.key());
        return handle;
    };
    view->setCurrentIndex(indexAtRow(*view, 1));
    EXPECT_TRUE(WidgetEvents::key(view.get(), Qt::Key_Down));
    EXPECT_EQ(view->currentIndex(), indexAtRow(*view, 1));
    handle = false;
    WidgetEvents::key(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->currentIndex(), indexAtRow(*view, 2));

    std::vector<int> equivalents;
    view->onPerformKeyEquivalent = [&](QKeyEvent& event) {
        equivalents.push_back(event.key());
        return event.key() == Qt::Key_C;
    };
    view->setFocus();
    EXPECT_TRUE(WidgetEvents::key(view.get(), Qt::Key_C, Qt::ControlModifier));
    WidgetEvents::key(view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(equivalents, (std::vector<int>{Qt::Key_C, Qt::Key_V}));
    EXPECT_EQ(keyDowns, (std::vector<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_V}));

    view->resolveNextTabTarget = [&] { return before; };
    view->resolvePreviousTabTarget = [&] { return elsewhere; };
    for (const auto& [key, modifiers, expected] :
         {std::tuple{Qt::Key_Tab, Qt::NoModifier, before},
          std::tuple{Qt::Key_Backtab, Qt::ShiftModifier, elsewhere}}) {
        view->setFocus();
        WidgetEvents::key(view.get(), key, modifiers);
        EXPECT_EQ(window.focusWidget(), expected);
    }
}

} // namespace

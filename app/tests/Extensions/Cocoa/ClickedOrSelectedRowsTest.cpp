#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include "Extensions/Cocoa/ClickedOrSelectedRows.h"

namespace {

struct Case {
    std::set<int> selected;
    int clicked;
    std::set<int> expected;
};

TEST(ClickedOrSelectedRowsTest, TheClickedRowUnlessItIsSelectedOrGone) {
    const std::vector<Case> cases{
        {{1, 2, 3}, 5, {5}},        // right click outside the selection
        {{1, 2, 3}, 2, {1, 2, 3}},  // right click inside it
        {{1, 2, 3}, -1, {1, 2, 3}}, // no clicked row
        {{1, 2, 3}, 8, {1, 2, 3}},  // a clicked row that no longer exists
        {{}, -1, {}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(clickedOrSelectedRowIndexes(each.selected, each.clicked, 8), each.expected) << each.clicked;
}

TEST(ClickedOrSelectedRowsTest, ReadsTheViewsSelectionWithoutChangingIt) {
    QStandardItemModel model(8, 1);
    QTableView view;
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int row : {1, 2, 3})
        view.selectRow(row);
    EXPECT_EQ(clickedOrSelectedRowIndexes(view, 5), (std::set<int>{5}));
    EXPECT_EQ(clickedOrSelectedRowIndexes(view, 2), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(view.selectionModel()->selectedRows().size(), 3);
}

} // namespace

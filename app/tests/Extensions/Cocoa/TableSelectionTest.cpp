// The elements behind a view's selected rows, on a real table model and selection model.

#include <gtest/gtest.h>

#include <QStandardItemModel>

#include "Extensions/Cocoa/TableSelection.h"

namespace {

TEST(TableSelectionTest, SelectedRowsGiveTheirElementsInRowOrderOnce) {
    QStandardItemModel model(5, 2);
    QItemSelectionModel selection(&model);
    const std::vector<QString> elements{"a", "b", "c", "d", "e"};
    EXPECT_TRUE(selectedElements(&selection, elements).empty());
    EXPECT_TRUE(selectedElements<QString>(nullptr, elements).empty());

    selection.select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(model.index(1, 1), QItemSelectionModel::Select);
    selection.select(model.index(1, 0), QItemSelectionModel::Select);
    EXPECT_EQ(selectedElements(&selection, elements), (std::vector<QString>{"b", "d"}));

    // A list shorter than the view leaves out the rows it does not hold.
    EXPECT_EQ(selectedElements(&selection, std::vector<QString>{"a", "b"}), std::vector<QString>{"b"});

    selection.clearSelection();
    EXPECT_TRUE(selectedElements(&selection, elements).empty());
}

} // namespace

/*
 * The first overload decides from plain numbers; the second reads them from a view and passes them
 * on.
 */
#include "Extensions/Cocoa/ClickedOrSelectedRows.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

std::set<int> clickedOrSelectedRowIndexes(const std::set<int>& selectedRows, int clickedRow, int rowCount) {
    // With rows 1 and 2 selected, a click on row 5 of 8 gives only 5, a click on row 2 gives both.
    if (clickedRow >= 0 && clickedRow < rowCount && !selectedRows.contains(clickedRow))
        return {clickedRow};
    return selectedRows;
}

std::set<int> clickedOrSelectedRowIndexes(const QAbstractItemView& view, int clickedRow) {
    std::set<int> selected;
    if (const QItemSelectionModel* selection = view.selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            selected.insert(index.row());
    }
    // Without a model no clicked row counts as existing.
    const int rows = view.model() ? view.model()->rowCount(view.rootIndex()) : 0;
    return clickedOrSelectedRowIndexes(selected, clickedRow, rows);
}

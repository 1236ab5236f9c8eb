#pragma once

// The rows a table's context menu acts on: the right-clicked row when it exists and is not selected,
// otherwise the whole selection (possibly empty). clickedRow is -1 when no row was clicked.

#include <set>

class QAbstractItemView;

std::set<int> clickedOrSelectedRowIndexes(const std::set<int>& selectedRows, int clickedRow, int rowCount);
// The same for a view: its selected rows and its model's row count.
std::set<int> clickedOrSelectedRowIndexes(const QAbstractItemView& view, int clickedRow);

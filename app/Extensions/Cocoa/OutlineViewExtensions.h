#pragma once

// Rows of a tree view counted as the user sees them: row 0 is the first visible item, and each expanded
// item is followed by its visible descendants.

#include <optional>

#include <QModelIndex>

class QTreeView;

// The visible row of an item; none for an invalid item or one inside a collapsed parent.
std::optional<int> rowForItemIfPresent(const QTreeView& view, const QModelIndex& item);
// The item shown at a visible row; an invalid index when there is none.
QModelIndex itemAtRow(const QTreeView& view, int row);
// The number of visible rows.
int numberOfRows(const QTreeView& view);

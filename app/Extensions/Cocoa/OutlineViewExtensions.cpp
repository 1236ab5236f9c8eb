/*
 * Converts between items and visible row numbers by walking the view from its first item with
 * indexBelow, which passes over collapsed content. No numbering is kept, so results follow the
 * current expansion and take time in proportion to the rows walked.
 */
#include "Extensions/Cocoa/OutlineViewExtensions.h"

#include <QAbstractItemModel>
#include <QTreeView>

namespace {

QModelIndex firstItem(const QTreeView& view) {
    const QAbstractItemModel* model = view.model();
    if (!model || model->rowCount(view.rootIndex()) == 0)
        return {};
    return model->index(0, 0, view.rootIndex());
}

} // namespace

std::optional<int> rowForItemIfPresent(const QTreeView& view, const QModelIndex& item) {
    if (!item.isValid() || item.model() != view.model())
        return std::nullopt;
    // The walk starts in column 0, so an item from another column is compared through the first
    // cell of its row.
    const QModelIndex wanted = item.siblingAtColumn(0);
    int row = 0;
    for (QModelIndex index = firstItem(view); index.isValid(); index = view.indexBelow(index), ++row) {
        if (index == wanted)
            return row;
    }
    return std::nullopt;
}

QModelIndex itemAtRow(const QTreeView& view, int row) {
    if (row < 0)
        return {};
    QModelIndex index = firstItem(view);
    // A row past the end makes index invalid, which ends the loop.
    for (int current = 0; index.isValid() && current < row; ++current)
        index = view.indexBelow(index);
    return index;
}

int numberOfRows(const QTreeView& view) {
    int rows = 0;
    for (QModelIndex index = firstItem(view); index.isValid(); index = view.indexBelow(index))
        ++rows;
    return rows;
}

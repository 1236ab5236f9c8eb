/*
 * Answers NoUpdate for an item without the selectable flag and leaves other items and empty space,
 * whose index is invalid, to QTreeWidget.
 */
#include "UI/Blame/FileHistoryOutlineView.h"

QItemSelectionModel::SelectionFlags FileHistoryOutlineView::selectionCommand(const QModelIndex& index,
                                                                             const QEvent* event) const {
    // Qt would clear the selection and select nothing.
    if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
        return QItemSelectionModel::NoUpdate;
    return QTreeWidget::selectionCommand(index, event);
}

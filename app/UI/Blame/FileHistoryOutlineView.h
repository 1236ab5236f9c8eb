#pragma once

// The list of the file history window. In a folder's history a commit heads its changed files and cannot
// be selected itself: a press on it (left or right, for the row's button or its context menu) and the
// keys that move onto it leave the selection where it was, so that the selected file, its diff and what
// the menu and the button act on stay together. Main thread.

#include <QTreeWidget>

class FileHistoryOutlineView : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
};

/*
 * Asks the base class to report left clicks when they end and passes the first and second click on
 * to the delegate, while Return on a selected row is taken before the base class sees it.
 */
#include "Controls/TableViewWithDoubleClick.h"

#include <QItemSelectionModel>

TableViewWithDoubleClick::TableViewWithDoubleClick(QWidget* parent)
    : RowInputView(parent) {}

int TableViewWithDoubleClick::selectedRow() const {
    if (!selectionModel() || !selectionModel()->hasSelection())
        return -1;
    const QModelIndex current = currentIndex();
    // The current row can be unselected, for example after a Ctrl-click took it out of the
    // selection, so it is tested before falling back to the highest selected row.
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), current.parent()))
        return current.row();
    const QList<int> rows = selectedRowIndexes();
    return rows.isEmpty() ? -1 : rows.last();
}

TableViewWithDoubleClick::LeftPress TableViewWithDoubleClick::leftPressOnRow(const QMouseEvent& /*event*/,
                                                                             int /*row*/, int /*count*/) {
    return LeftPress::reportedOnRelease;
}

void TableViewWithDoubleClick::clickEnded(int row, int count, const QMouseEvent& /*press*/) {
    TableViewWithDoubleClickDelegate* delegate = delegate_.get();
    if (!delegate)
        return;
    // A third or later click in a row matches neither branch and is not reported.
    if (count == 1)
        delegate->didClick(row);
    else if (count == 2)
        delegate->didDoubleClick(row);
}

void TableViewWithDoubleClick::keyPressEvent(QKeyEvent* event) {
    const int row = selectedRow();
    if (event->key() == Qt::Key_Return && row >= 0) {
        if (TableViewWithDoubleClickDelegate* delegate = delegate_.get())
            delegate->tableViewDidPressReturnAt(*this, row);
        event->accept();
        return;
    }
    RowInputView::keyPressEvent(event);
}

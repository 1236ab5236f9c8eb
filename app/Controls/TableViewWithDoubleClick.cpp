#include "Controls/TableViewWithDoubleClick.h"

#include <algorithm>

#include <QItemSelectionModel>

TableViewWithDoubleClick::TableViewWithDoubleClick(QWidget* parent)
    : QTableView(parent) {
    setTabKeyNavigation(false);
}

QList<int> TableViewWithDoubleClick::selectedRowIndexes() const {
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TableViewWithDoubleClick::selectedRow() const {
    if (!selectionModel() || !selectionModel()->hasSelection())
        return -1;
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), current.parent()))
        return current.row();
    const QList<int> rows = selectedRowIndexes();
    return rows.isEmpty() ? -1 : rows.last();
}

void TableViewWithDoubleClick::mousePressEvent(QMouseEvent* event) {
    if (inInheritedDoubleClick_) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int count = clickCounter_.press(*event);
    if (event->button() == Qt::RightButton) {
        rightPress_ = true;
        contextMenu_.rightPress(*this, rowAt(event->position().toPoint().y()));
        event->accept();
        return;
    }
    rightPress_ = false;
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        clickPending_ = true;
        pendingRow_ = rowAt(event->position().toPoint().y());
        pendingCount_ = count;
    }
}

void TableViewWithDoubleClick::mouseMoveEvent(QMouseEvent* event) {
    if (rightPress_ && event->buttons() != Qt::NoButton)
        return;
    QTableView::mouseMoveEvent(event);
}

void TableViewWithDoubleClick::mouseReleaseEvent(QMouseEvent* event) {
    if (rightPress_) {
        rightPress_ = event->buttons() != Qt::NoButton;
        return;
    }
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        finishClick();
}

void TableViewWithDoubleClick::mouseDoubleClickEvent(QMouseEvent* event) {
    if (rightPress_)
        return;
    inInheritedDoubleClick_ = true;
    QTableView::mouseDoubleClickEvent(event);
    inInheritedDoubleClick_ = false;
}

void TableViewWithDoubleClick::startDrag(Qt::DropActions supportedActions) {
    QTableView::startDrag(supportedActions);
    finishClick();
}

void TableViewWithDoubleClick::finishClick() {
    if (!clickPending_)
        return;
    clickPending_ = false;
    TableViewWithDoubleClickDelegate* delegate = delegate_.get();
    if (!delegate || pendingCount_ < 1 || pendingRow_ < 0)
        return;
    if (pendingCount_ == 1)
        delegate->didClick(pendingRow_);
    else if (pendingCount_ == 2)
        delegate->didDoubleClick(pendingRow_);
}

void TableViewWithDoubleClick::keyPressEvent(QKeyEvent* event) {
    const int row = selectedRow();
    if (event->key() == Qt::Key_Return && row >= 0) {
        if (TableViewWithDoubleClickDelegate* delegate = delegate_.get())
            delegate->tableViewDidPressReturnAt(*this, row);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TableViewWithDoubleClick::contextMenuEvent(QContextMenuEvent* event) {
    const int row = event->reason() == QContextMenuEvent::Mouse ? rowAt(event->pos().y()) : -1;
    if (!contextMenu_.contextMenu(*this, *event, row, selectedRowIndexes(), onContextMenu))
        QTableView::contextMenuEvent(event);
}

void TableViewWithDoubleClick::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const int row = contextMenu_.clickedRow();
    if (row >= 0 && model() && row < model()->rowCount(rootIndex()))
        contextMenu_.paintRing(*this,
                               QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

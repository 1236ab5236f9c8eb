#include "Controls/RowContextMenu.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

void RowContextMenu::rightPress(QAbstractItemView& view, int row) {
    clickedRow_ = row;
    view.setFocus(Qt::MouseFocusReason);
}

bool RowContextMenu::contextMenu(QAbstractItemView& view, QContextMenuEvent& event, int row,
                                 const QList<int>& selectedRows, const Handler& handler) {
    if (!handler) {
        clickedRow_ = -1;
        event.ignore();
        return false;
    }
    clickedRow_ = event.reason() == QContextMenuEvent::Mouse ? row : -1;
    clickedRowSelected_ = selectedRows.contains(clickedRow_);
    const QList<int> rows = rowsToActOn(clickedRow_, selectedRows);
    showing_ = true;
    view.viewport()->update();
    handler(rows, event.globalPos());
    showing_ = false;
    // The menu has taken its rows; the keys that follow act on the selection, not on this row.
    clickedRow_ = -1;
    view.viewport()->update();
    event.accept();
    return true;
}

void RowContextMenu::paintRing(QAbstractItemView& view, const QRect& rowRect) const {
    if (!showing_ || clickedRow_ < 0 || clickedRowSelected_ || !rowRect.isValid())
        return;
    QPainter painter(view.viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(view.palette().color(QPalette::Active, QPalette::Highlight), 2));
    QPainterPath path;
    path.addRoundedRect(QRectF(rowRect).adjusted(1, 1, -1, -1), 3, 3);
    painter.drawPath(path);
}

QList<int> RowContextMenu::rowsToActOn(int clickedRow, QList<int> selectedRows) {
    std::sort(selectedRows.begin(), selectedRows.end());
    if (clickedRow < 0 || selectedRows.contains(clickedRow))
        return selectedRows;
    return {clickedRow};
}

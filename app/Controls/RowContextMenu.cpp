/*
 * Works out which rows a context menu acts on and holds the clicked row and the showing flag while
 * the menu is up, so that the view's painting can ring that row. It copes with a handler that
 * blocks until its menu closes and with one that returns while the menu is still open. In the
 * second case callbacks connected to the view use this object later, so it must live as long as
 * the view.
 */
#include "Controls/RowContextMenu.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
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
    // Set before the handler runs, because a blocking menu repaints the view from inside that
    // call.
    showing_ = true;
    view.viewport()->update();
    // Remembered so that a popup already open is not mistaken for the handler's menu.
    QWidget* const earlierPopup = QApplication::activePopupWidget();
    handler(rows, event.globalPos());
    event.accept();
    // The menu has taken its rows; the keys that follow act on the selection, not on this row.
    const auto ended = [this, &view] {
        showing_ = false;
        clickedRow_ = -1;
        view.viewport()->update();
    };
    // A menu that the handler popped up rather than ran is still open: the row keeps its ring until the
    // menu hides, or goes without hiding.
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup || popup == earlierPopup || !popup->isVisible()) {
        ended();
        return true;
    }
    // Shared because the callback is built before either connection exists and must be able to cut
    // both. A menu that hides and is then destroyed would otherwise end twice, and the second time
    // could clear the state of a newer menu.
    auto connections = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
    const auto once = [connections, ended] {
        QObject::disconnect(connections->first);
        QObject::disconnect(connections->second);
        ended();
    };
    connections->first = QObject::connect(popup, &QMenu::aboutToHide, &view, once);
    connections->second = QObject::connect(popup, &QObject::destroyed, &view, once);
    return true;
}

void RowContextMenu::paintRing(QAbstractItemView& view, const QRect& rowRect) const {
    if (!showing_ || clickedRow_ < 0 || clickedRowSelected_ || !rowRect.isValid())
        return;
    QPainter painter(view.viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(view.palette().color(QPalette::Active, QPalette::Highlight), 2));
    QPainterPath path;
    // The 2-pixel pen reaches 1 pixel to each side of the path, so the inset keeps the ring inside
    // the row.
    path.addRoundedRect(QRectF(rowRect).adjusted(1, 1, -1, -1), 3, 3);
    painter.drawPath(path);
}

QList<int> RowContextMenu::rowsToActOn(int clickedRow, QList<int> selectedRows) {
    std::sort(selectedRows.begin(), selectedRows.end());
    // With 2, 4 and 7 selected, a click on 4 gives all three and a click on 5 gives only 5. A
    // clicked row of -1 gives the selection, which may be empty.
    if (clickedRow < 0 || selectedRows.contains(clickedRow))
        return selectedRows;
    return {clickedRow};
}

#include "Controls/InputEventHandlerTableView.h"

#include <algorithm>
#include <utility>

#include <QHeaderView>
#include <QItemSelectionModel>

InputEventHandlerTableView::InputEventHandlerTableView(QWidget* parent)
    : QTableView(parent) {
    // Tab leaves the table, as in other lists, instead of walking its cells.
    setTabKeyNavigation(false);
}

QList<int> InputEventHandlerTableView::selectedRowIndexes() const {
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

bool InputEventHandlerTableView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && onPerformKeyEquivalent) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (onPerformKeyEquivalent(*key)) {
            // Taken: no shortcut runs, and the key press that follows is the closure's too.
            swallowedKey_ = key->key();
            key->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void InputEventHandlerTableView::mousePressEvent(QMouseEvent* event) {
    if (inInheritedDoubleClick_) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int count = clickCounter_.press(*event);
    const int row = rowAt(event->position().toPoint().y());
    if (event->button() == Qt::RightButton) {
        press_ = Press::right;
        contextMenu_.rightPress(*this, row);
        event->accept();
        return;
    }
    if (row >= 0 && event->button() == Qt::LeftButton) {
        if (onMouseDown && count == 1) {
            press_ = Press::takenOver;
            onMouseDown(*event, row);
            return;
        }
        if (onDoubleClick && count == 2) {
            press_ = Press::takenOver;
            onDoubleClick(*event, row);
            return;
        }
    }
    press_ = Press::inherited;
    QTableView::mousePressEvent(event);
}

void InputEventHandlerTableView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton && (press_ == Press::takenOver || press_ == Press::right))
        return;
    QTableView::mouseMoveEvent(event);
}

void InputEventHandlerTableView::mouseReleaseEvent(QMouseEvent* event) {
    const Press press = press_;
    if (event->buttons() == Qt::NoButton)
        press_ = Press::none;
    if (press == Press::takenOver || press == Press::right)
        return;
    QTableView::mouseReleaseEvent(event);
}

void InputEventHandlerTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt follows the second press with this event; that press has been handled already.
    if (press_ != Press::inherited)
        return;
    inInheritedDoubleClick_ = true;
    QTableView::mouseDoubleClickEvent(event);
    inInheritedDoubleClick_ = false;
}

void InputEventHandlerTableView::keyPressEvent(QKeyEvent* event) {
    const int swallowed = std::exchange(swallowedKey_, 0);
    if (swallowed != 0 && swallowed == event->key()) {
        event->accept();
        return;
    }
    if (onKeyDown && onKeyDown(*event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void InputEventHandlerTableView::contextMenuEvent(QContextMenuEvent* event) {
    const int row = event->reason() == QContextMenuEvent::Mouse ? rowAt(event->pos().y()) : -1;
    if (!contextMenu_.contextMenu(*this, *event, row, selectedRowIndexes(), onContextMenu))
        QTableView::contextMenuEvent(event);
}

bool InputEventHandlerTableView::focusNextPrevChild(bool next) {
    const auto& resolve = next ? resolveNextTabTarget : resolvePreviousTabTarget;
    if (resolve) {
        if (QWidget* target = resolve()) {
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QTableView::focusNextPrevChild(next);
}

void InputEventHandlerTableView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const int row = contextMenu_.clickedRow();
    if (row >= 0 && model() && row < model()->rowCount(rootIndex()))
        contextMenu_.paintRing(*this,
                               QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

#include "Controls/InputEventHandlerOutlineView.h"

#include <algorithm>

#include <QItemSelectionModel>

#include "Extensions/Cocoa/OutlineViewExtensions.h"

InputEventHandlerOutlineView::InputEventHandlerOutlineView(QWidget* parent)
    : QTreeView(parent) {
    setTabKeyNavigation(false);
}

InputEventHandlerOutlineView::~InputEventHandlerOutlineView() = default;

int InputEventHandlerOutlineView::rowAt(const QPoint& position) const {
    return rowForItemIfPresent(*this, indexAt(position)).value_or(-1);
}

QList<int> InputEventHandlerOutlineView::selectedRowIndexes() const {
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        const std::optional<int> row = rowForItemIfPresent(*this, index);
        if (row && !rows.contains(*row))
            rows.append(*row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void InputEventHandlerOutlineView::mousePressEvent(QMouseEvent* event) {
    if (inInheritedDoubleClick_) {
        QTreeView::mousePressEvent(event);
        return;
    }
    const int count = clickCounter_.press(*event);
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        press_ = Press::right;
        contextMenu_.rightPress(*this, row);
        event->accept();
        return;
    }
    if (row >= 0 && event->button() == Qt::LeftButton) {
        if (onMouseDown && count == 1) {
            press_ = Press::reported;
            pendingRow_ = row;
            pendingEvent_.reset(event->clone());
            isMouseDown_ = true;
            QTreeView::mousePressEvent(event);
            return;
        }
        if (onDoubleClick && count == 2) {
            press_ = Press::takenOver;
            onDoubleClick(row);
            return;
        }
    }
    press_ = Press::inherited;
    QTreeView::mousePressEvent(event);
}

void InputEventHandlerOutlineView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton && (press_ == Press::takenOver || press_ == Press::right))
        return;
    QTreeView::mouseMoveEvent(event);
}

void InputEventHandlerOutlineView::mouseReleaseEvent(QMouseEvent* event) {
    const Press press = press_;
    if (event->buttons() == Qt::NoButton)
        press_ = Press::none;
    if (press == Press::takenOver || press == Press::right)
        return;
    QTreeView::mouseReleaseEvent(event);
    if (press == Press::reported)
        finishReportedClick();
}

void InputEventHandlerOutlineView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (press_ != Press::inherited && press_ != Press::reported)
        return;
    inInheritedDoubleClick_ = true;
    QTreeView::mouseDoubleClickEvent(event);
    inInheritedDoubleClick_ = false;
}

void InputEventHandlerOutlineView::startDrag(Qt::DropActions supportedActions) {
    // The drag's own loop swallows the button's release; the click ends with the drag.
    QTreeView::startDrag(supportedActions);
    if (press_ == Press::reported) {
        press_ = Press::none;
        finishReportedClick();
    }
}

void InputEventHandlerOutlineView::finishReportedClick() {
    isMouseDown_ = false;
    std::unique_ptr<QMouseEvent> pressEvent = std::move(pendingEvent_);
    const int row = pendingRow_;
    pendingRow_ = -1;
    if (onMouseDown && pressEvent)
        onMouseDown(row, *pressEvent);
}

void InputEventHandlerOutlineView::keyPressEvent(QKeyEvent* event) {
    if (onKeyDown && onKeyDown(*event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void InputEventHandlerOutlineView::contextMenuEvent(QContextMenuEvent* event) {
    const int row = event->reason() == QContextMenuEvent::Mouse ? rowAt(event->pos()) : -1;
    if (!contextMenu_.contextMenu(*this, *event, row, selectedRowIndexes(), onContextMenu))
        QTreeView::contextMenuEvent(event);
}

bool InputEventHandlerOutlineView::focusNextPrevChild(bool next) {
    const auto& resolve = next ? resolveNextTabTarget : resolvePreviousTabTarget;
    if (resolve) {
        if (QWidget* target = resolve()) {
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QTreeView::focusNextPrevChild(next);
}

void InputEventHandlerOutlineView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (!contextMenu_.isShowing())
        return;
    const QModelIndex item = itemAtRow(*this, contextMenu_.clickedRow());
    if (item.isValid()) {
        const QRect rect = visualRect(item);
        contextMenu_.paintRing(*this, QRect(0, rect.top(), viewport()->width(), rect.height()));
    }
}

#include "Controls/RowInputView.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include <QItemSelectionModel>
#include <QPainter>
#include <QPen>
#include <QScrollBar>

#include "Extensions/Cocoa/OutlineViewExtensions.h"

namespace {

template <typename ItemView> constexpr bool isTree = std::is_base_of_v<QTreeView, ItemView>;

// The width of the frame drawn inside a row list's edges while it has the focus (paintEvent).
constexpr int kFocusFrameWidth = 2;

} // namespace

template <typename ItemView>
RowInputView<ItemView>::RowInputView(QWidget* parent)
    : ItemView(parent) {
    // Tab leaves the view, as in other lists, instead of walking its cells.
    this->setTabKeyNavigation(false);
    // Scrolling moves the drawn pixels, the focus frame's too: while the view has the focus it is drawn
    // again at the edges.
    for (QScrollBar* bar : {this->verticalScrollBar(), this->horizontalScrollBar()}) {
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (this->hasFocus())
                this->viewport()->update();
        });
    }
}

template <typename ItemView> RowInputView<ItemView>::~RowInputView() = default;

template <typename ItemView> int RowInputView<ItemView>::rowOf(const QModelIndex& index) const {
    if constexpr (isTree<ItemView>)
        return rowForItemIfPresent(*this, index).value_or(-1);
    else
        return index.row();
}

template <typename ItemView> int RowInputView<ItemView>::rowAtPosition(const QPoint& position) const {
    if constexpr (isTree<ItemView>)
        return rowOf(this->indexAt(position));
    else
        return this->rowAt(position.y());
}

template <typename ItemView> QRect RowInputView<ItemView>::rowRect(int row) const {
    const int width = this->viewport()->width();
    if constexpr (isTree<ItemView>) {
        const QModelIndex item = itemAtRow(*this, row);
        if (!item.isValid())
            return {};
        const QRect rect = this->visualRect(item);
        return QRect(0, rect.top(), width, rect.height());
    } else {
        if (row < 0 || !this->model() || row >= this->model()->rowCount(this->rootIndex()))
            return {};
        return QRect(0, this->rowViewportPosition(row), width, this->rowHeight(row));
    }
}

template <typename ItemView> QList<int> RowInputView<ItemView>::selectedRowIndexes() const {
    QList<int> rows;
    if (!this->selectionModel())
        return rows;
    for (const QModelIndex& index : this->selectionModel()->selectedIndexes()) {
        const int row = rowOf(index);
        if (row >= 0 && !rows.contains(row))
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

template <typename ItemView> bool RowInputView<ItemView>::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && onPerformKeyEquivalent) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (onPerformKeyEquivalent(*key)) {
            // Taken: no shortcut runs, and the key press that follows is the closure's too.
            swallowedKey_ = key->key();
            key->accept();
            return true;
        }
    }
    // The focus frame comes and goes with the focus (paintEvent).
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        this->viewport()->update();
    return ItemView::event(event);
}

template <typename ItemView> void RowInputView<ItemView>::mousePressEvent(QMouseEvent* event) {
    // The view's own double-click handling may send itself a press; that one is the view's.
    if (inInheritedDoubleClick_) {
        ItemView::mousePressEvent(event);
        return;
    }
    const int count = clickCounter_.press(*event);
    const int row = rowAtPosition(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        press_ = Press::right;
        contextMenu_.rightPress(*this, row);
        event->accept();
        return;
    }
    if (row >= 0 && event->button() == Qt::LeftButton) {
        switch (leftPressOnRow(*event, row, count)) {
        case LeftPress::takenOver:
            press_ = Press::takenOver;
            return;
        case LeftPress::reportedOnRelease:
            press_ = Press::reported;
            pending_ = std::make_unique<PendingClick>(
                PendingClick{row, count, std::unique_ptr<QMouseEvent>(event->clone())});
            ItemView::mousePressEvent(event);
            return;
        case LeftPress::inherited:
            break;
        }
    }
    press_ = Press::inherited;
    ItemView::mousePressEvent(event);
}

template <typename ItemView> void RowInputView<ItemView>::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton && (press_ == Press::takenOver || press_ == Press::right))
        return;
    ItemView::mouseMoveEvent(event);
}

template <typename ItemView> void RowInputView<ItemView>::mouseReleaseEvent(QMouseEvent* event) {
    const Press press = press_;
    if (event->buttons() == Qt::NoButton)
        press_ = Press::none;
    if (press == Press::takenOver || press == Press::right)
        return;
    ItemView::mouseReleaseEvent(event);
    if (press == Press::reported)
        finishReportedClick();
}

template <typename ItemView> void RowInputView<ItemView>::mouseDoubleClickEvent(QMouseEvent* event) {
    // From the window system the second press of a double click reaches a widget as this event alone: Qt
    // leaves the press out. Such a double click is that press first, counted and handled as every press.
    if (press_ == Press::none && !inInheritedDoubleClick_) {
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                          event->pointingDevice());
        press.setTimestamp(event->timestamp());
        mousePressEvent(&press);
    }
    // Only a press the view has seen goes on to its own double-click handling.
    if (press_ != Press::inherited && press_ != Press::reported)
        return;
    inInheritedDoubleClick_ = true;
    ItemView::mouseDoubleClickEvent(event);
    inInheritedDoubleClick_ = false;
}

template <typename ItemView> void RowInputView<ItemView>::startDrag(Qt::DropActions supportedActions) {
    // The drag's own loop swallows the button's release; the click ends with the drag.
    ItemView::startDrag(supportedActions);
    if (press_ == Press::reported) {
        press_ = Press::none;
        finishReportedClick();
    }
}

template <typename ItemView> void RowInputView<ItemView>::finishReportedClick() {
    const std::unique_ptr<PendingClick> click = std::move(pending_);
    if (click)
        clickEnded(click->row, click->count, *click->press);
}

template <typename ItemView> void RowInputView<ItemView>::keyPressEvent(QKeyEvent* event) {
    const int swallowed = std::exchange(swallowedKey_, 0);
    if (swallowed != 0 && swallowed == event->key()) {
        event->accept();
        return;
    }
    if (onKeyDown && onKeyDown(*event)) {
        event->accept();
        return;
    }
    ItemView::keyPressEvent(event);
}

template <typename ItemView> void RowInputView<ItemView>::contextMenuEvent(QContextMenuEvent* event) {
    const int row = event->reason() == QContextMenuEvent::Mouse ? rowAtPosition(event->pos()) : -1;
    if (!contextMenu_.contextMenu(*this, *event, row, selectedRowIndexes(), onContextMenu))
        ItemView::contextMenuEvent(event);
}

template <typename ItemView> bool RowInputView<ItemView>::focusNextPrevChild(bool next) {
    const auto& resolve = next ? resolveNextTabTarget : resolvePreviousTabTarget;
    if (resolve) {
        // A target that cannot take the focus now (hidden with its pane, or off) is no target: the key
        // goes on along the window's focus chain, so that Tab always leaves the view for one on screen.
        QWidget* target = resolve();
        if (target && target != this && target->isVisible() && target->isEnabled() &&
            (target->focusPolicy() & Qt::TabFocus)) {
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return ItemView::focusNextPrevChild(next);
}

template <typename ItemView> void RowInputView<ItemView>::paintEvent(QPaintEvent* event) {
    ItemView::paintEvent(event);
    if (contextMenu_.isShowing())
        contextMenu_.paintRing(*this, rowRect(contextMenu_.clickedRow()));
    // The lists have no frame of their own and their selection looks much the same with and without the
    // focus: a frame in the focus colour inside the edges tells which list the keys go to.
    if (this->hasFocus()) {
        QPainter painter(this->viewport());
        QPen pen(this->palette().color(QPalette::Active, QPalette::Highlight));
        pen.setWidth(kFocusFrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const int inset = kFocusFrameWidth / 2;
        painter.drawRect(this->viewport()->rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}

template class RowInputView<QTableView>;
template class RowInputView<QTreeView>;

/*
 * Turns vertical mouse drags into new pane sizes for a splitter. A press stores the grab point, a
 * move adds the distance from it to the first pane's height, and setDividerPosition() trades the
 * change between the two panes beside the divider.
 */
#include "Controls/DraggableView.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>

DraggableView::DraggableView(QWidget* parent)
    : QWidget(parent) {
    setCursor(Qt::SizeVerCursor);
}

void DraggableView::setDividerPosition(QSplitter& splitView, int index, int position) {
    QList<int> sizes = splitView.sizes();
    if (index < 0 || index + 1 >= sizes.size())
        return;
    int before = 0;
    for (int pane = 0; pane < index; ++pane)
        before += sizes[pane] + splitView.handleWidth();
    // The two panes share a fixed sum, so the other panes keep their sizes. With sizes 100, 200,
    // 300, handles of 5 and divider 1 at position 250, before is 105 and the panes become 100,
    // 145, 355.
    const int pair = sizes[index] + sizes[index + 1];
    const int first = std::clamp(position - before, 0, pair);
    sizes[index] = first;
    sizes[index + 1] = pair - first;
    splitView.setSizes(sizes);
}

void DraggableView::mousePressEvent(QMouseEvent* event) {
    lastMouseDownPosition_ = event->position();
    QWidget::mousePressEvent(event);
}

void DraggableView::mouseReleaseEvent(QMouseEvent*) {
    lastMouseDownPosition_.reset();
}

void DraggableView::mouseMoveEvent(QMouseEvent* event) {
    if (lastMouseDownPosition_ && targetSplitView_ && targetSplitView_->count() > 0) {
        // The grip moves with the divider, so the distance from the grab point is how far to move it.
        const double moved = event->position().y() - lastMouseDownPosition_->y();
        const int firstPaneHeight = targetSplitView_->widget(0)->height();
        setDividerPosition(*targetSplitView_, 0, firstPaneHeight + static_cast<int>(std::lround(moved)));
    }
    QWidget::mouseMoveEvent(event);
}

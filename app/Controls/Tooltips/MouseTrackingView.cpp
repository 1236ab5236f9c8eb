/*
 * Turns enter and leave events into a hovered flag and one callback per visit; an unset callback
 * is skipped.
 */
#include "Controls/Tooltips/MouseTrackingView.h"

MouseTrackingView::MouseTrackingView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
}

void MouseTrackingView::mouseEntered() {
    hovered_ = true;
}

void MouseTrackingView::mouseExited() {
    // A second exit without an entry in between says nothing new.
    if (!hovered_)
        return;
    // Cleared before the callback, so a host that asks hovered() there already gets false.
    hovered_ = false;
    if (onMouseExited)
        onMouseExited();
}

void MouseTrackingView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    mouseEntered();
}

void MouseTrackingView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    mouseExited();
}

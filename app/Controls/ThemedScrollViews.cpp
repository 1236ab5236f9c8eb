/*
 * Routes wheel events between a scroll area and its ancestors. Forwarding sends a fresh copy to
 * each ancestor in turn, while the original is accepted by the caller so that Qt does not
 * propagate it a second time. The horizontal routing keeps one flag between events, set when a
 * gesture begins and read until the next one.
 */
#include "Controls/ThemedScrollViews.h"

#include <cmath>

#include <QCoreApplication>

namespace {

// A gesture's first event that only says a finger rests on the trackpad.
bool isMayBegin(const QWheelEvent& event) {
    return event.phase() == Qt::ScrollBegin && event.pixelDelta().isNull() && event.angleDelta().isNull();
}

// The two kinds of delta have different units, but callers only compare x with y of the same
// event.
QPointF scrollingDelta(const QWheelEvent& event) {
    return event.pixelDelta().isNull() ? QPointF(event.angleDelta()) : QPointF(event.pixelDelta());
}

} // namespace

bool forwardWheelEventToNextResponder(QWidget* from, const QWheelEvent& event) {
    for (QWidget* target = from->parentWidget(); target; target = target->parentWidget()) {
        // The local position is mapped anew for each target; the global one stays as it was.
        QWheelEvent copy(target->mapFromGlobal(event.globalPosition()), event.globalPosition(),
                         event.pixelDelta(), event.angleDelta(), event.buttons(), event.modifiers(),
                         event.phase(), event.inverted(), event.source(), event.pointingDevice());
        copy.setTimestamp(event.timestamp());
        QCoreApplication::sendEvent(target, &copy);
        if (copy.isAccepted())
            return true;
        // Checked after delivery, so the window itself still gets the event but a dialog's parent
        // does not.
        if (target->isWindow())
            break;
    }
    return false;
}

void NonScrollableScrollView::wheelEvent(QWheelEvent* event) {
    forwardWheelEventToNextResponder(this, *event);
    // Handled here: the enclosing views have had it already.
    event->accept();
}

void HorizontalGestureRouting::route(QWidget& row, QWheelEvent* event,
                                     const std::function<void(QWheelEvent*)>& scrollSelf) {
    // No direction is known yet, so both sides get the event and the flag stays unchanged.
    if (isMayBegin(*event)) {
        scrollSelf(event);
        forwardWheelEventToNextResponder(&row, *event);
        event->accept();
        return;
    }
    if (event->phase() == Qt::ScrollBegin || event->phase() == Qt::NoScrollPhase) {
        const QPointF delta = scrollingDelta(*event);
        // Signs are ignored: (-8, 3) goes to the row, (2, -6) to the ancestors.
        isScrollingHorizontally_ = std::abs(delta.x()) > std::abs(delta.y());
    }
    if (isScrollingHorizontally_)
        scrollSelf(event);
    else
        forwardWheelEventToNextResponder(&row, *event);
    event->accept();
}

void HorizontalScrollView::wheelEvent(QWheelEvent* event) {
    routing_.route(*this, event, [this](QWheelEvent* own) { QScrollArea::wheelEvent(own); });
}

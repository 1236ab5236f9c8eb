/*
 * Compares each press with the one before it, not with the first of the series.
 */
#include "Controls/ClickCounter.h"

#include <cmath>

#include <QGuiApplication>
#include <QStyleHints>

int ClickCounter::press(const QMouseEvent& event) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const QPointF position = event.globalPosition();
    // The timestamps are unsigned: the order is tested first because an earlier timestamp would
    // make the subtraction wrap to a huge interval.
    const bool follows =
        hasPress_ && event.button() == button_ && event.timestamp() >= timestamp_ &&
        event.timestamp() - timestamp_ <= static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
        std::abs(position.x() - position_.x()) <= hints->mouseDoubleClickDistance() &&
        std::abs(position.y() - position_.y()) <= hints->mouseDoubleClickDistance();
    count_ = follows ? count_ + 1 : 1;
    hasPress_ = true;
    timestamp_ = event.timestamp();
    position_ = position;
    button_ = event.button();
    return count_;
}

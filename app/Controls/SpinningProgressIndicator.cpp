/*
 * A timer advances step_ every 80 ms, one turn of the twelve ticks in 960 ms, and painting derives
 * each tick's shade from step_ and from whether the timer runs.
 */
#include "Controls/SpinningProgressIndicator.h"

#include <algorithm>

#include <QPainter>

namespace {
constexpr int kTicks = 12;
}

SpinningProgressIndicator::SpinningProgressIndicator(QWidget* parent)
    : QWidget(parent) {
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kTicks;
        update();
    });
}

void SpinningProgressIndicator::startAnimation() {
    timer_.start();
    update();
}

// step_ is kept, so a later start goes on from the same tick; the repaint gives all ticks the even
// idle shade.
void SpinningProgressIndicator::stopAnimation() {
    timer_.stop();
    update();
}

void SpinningProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor color = palette().color(QPalette::WindowText);
    for (int tick = 0; tick < kTicks; ++tick) {
        // The tick at the current step is darkest; the ones behind it fade.
        const int age = (step_ - tick + kTicks) % kTicks;
        // At step 2, tick 11 has age 3 and alpha 1 - 3/12 * 0.85, about 0.79; the oldest tick, age
        // 11, keeps about 0.22.
        color.setAlphaF(isAnimating() ? 1.0 - age / static_cast<double>(kTicks) * 0.85 : 0.3);
        painter.setPen(QPen(color, std::max(1.0, side / 10), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        painter.rotate(360.0 / kTicks);
    }
}

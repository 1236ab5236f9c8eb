#pragma once

// The click count of mouse presses: 1 for a press on its own, one more than the previous press's count
// when it follows that press with the same button within the double-click interval and distance. Qt
// reports double clicks only; lists need to tell single, double and triple clicks apart.

#include <QMouseEvent>
#include <QPointF>

class ClickCounter {
public:
    int press(const QMouseEvent& event);
    int lastCount() const { return count_; }

private:
    bool hasPress_ = false;
    quint64 timestamp_ = 0;
    QPointF position_;
    Qt::MouseButton button_ = Qt::NoButton;
    int count_ = 0;
};

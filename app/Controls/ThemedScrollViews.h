#pragma once

// Scroll areas that decide who scrolls on a wheel or trackpad event: the area itself or the view that
// encloses it (its "next responder", the nearest ancestor that takes the event).

#include <functional>

#include <QScrollArea>
#include <QWheelEvent>
#include <QWidget>

// A content view with top-left origin, as every widget has; kept so that document views can name it.
class FlippedClipView : public QWidget {
public:
    using QWidget::QWidget;

    bool isFlipped() const { return true; }
};

// Never scrolls by wheel or trackpad: every wheel event goes on to the enclosing view unchanged.
class NonScrollableScrollView : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// A horizontally scrolling row inside a vertical list. Each gesture is given to the row or to the list
// as a whole, by its direction when it begins: mostly horizontal scrolls the row, anything else (equal
// deltas included) the list; the gesture's later and momentum events follow that decision. A classic
// wheel step decides anew each time.
// The routing is HorizontalGestureRouting, which other views that scroll only sideways share.
class HorizontalGestureRouting {
public:
    bool isScrollingHorizontally() const { return isScrollingHorizontally_; }

    // Gives event to scrollSelf (the row's own handling) when its gesture is the row's, else to the
    // ancestors of row; the event ends accepted.
    void route(QWidget& row, QWheelEvent* event, const std::function<void(QWheelEvent*)>& scrollSelf);

private:
    bool isScrollingHorizontally_ = false;
};

class HorizontalScrollView : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    bool isScrollingHorizontally() const { return routing_.isScrollingHorizontally(); }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    HorizontalGestureRouting routing_;
};

// Hands a wheel event to the ancestors of from, nearest first, until one accepts it; true when one did.
bool forwardWheelEventToNextResponder(QWidget* from, const QWheelEvent& event);

#pragma once

// The root view of a hover popover's content: it knows whether the pointer is inside it and tells the
// popover's host once when the pointer leaves, so that the host can decide whether to close the popover.
// Main thread only.

#include <functional>

#include <QWidget>

class MouseTrackingView : public QWidget {
public:
    explicit MouseTrackingView(QWidget* parent = nullptr);

    // Called when the pointer leaves after having entered; set by the popover's host.
    std::function<void()> onMouseExited;
    bool hovered() const { return hovered_; }

    // What a pointer entry and exit do; the events call them.
    void mouseEntered();
    void mouseExited();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

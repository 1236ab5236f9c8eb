#pragma once

// A pop-up window with no title bar to hold: dragging its background with the left button moves it, and
// it tells its owner when it closes (before it goes, so the owner can keep its frame).

#include <optional>

#include <QPoint>

#include "Controls/ClosingReportWindow.h"

class BackgroundDragWindow : public ClosingReportWindow {
public:
    explicit BackgroundDragWindow(QWidget* parent = nullptr)
        : ClosingReportWindow(parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QPoint> dragOffset_;
};

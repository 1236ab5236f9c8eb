#pragma once

// A pop-up window with no title bar to hold: dragging its background with the left button moves it, and
// it tells its owner when it closes (before it goes, so the owner can keep its frame).

#include <functional>
#include <optional>

#include <QPoint>
#include <QWidget>

class BackgroundDragWindow : public QWidget {
public:
    explicit BackgroundDragWindow(QWidget* parent = nullptr)
        : QWidget(parent) {}

    std::function<void()> closing;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::optional<QPoint> dragOffset_;
};

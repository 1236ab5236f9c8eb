#pragma once

// The layer that covers a tab's page while sheets are up: it dims the page, takes every mouse event
// that would reach the page's content, and holds the frames of the sheets.

#include <functional>

#include <QWidget>

class SheetOverlay : public QWidget {
    Q_OBJECT
public:
    explicit SheetOverlay(QWidget* page);
    ~SheetOverlay() override;

    // Runs when the overlay is destroyed with its page, before the sheets' frames inside it go.
    std::function<void()> aboutToBeDestroyed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

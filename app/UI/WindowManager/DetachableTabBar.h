#pragma once

// The tab bar of a main window. Tabs move within the bar by dragging; a tab dragged away from the bar
// becomes a drag that ends on another main window's tab bar (the tab moves there) or anywhere else (the
// tab moves into a new window of its own there).

#include <optional>

#include <QPoint>
#include <QPointer>
#include <QTabBar>

class DetachableTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit DetachableTabBar(QWidget* parent = nullptr);

    // The drag format of a tab; only tab bars of this application accept it.
    static const char* mimeType();

    // How a drag of tab index ended: dropped at dropIndex of target (the same bar included), or
    // elsewhere at globalPosition. Emits what the drop means.
    void finishDrag(int index, DetachableTabBar* target, int dropIndex, QPoint globalPosition);

signals:
    // The tab was dropped away from every tab bar, at a global position.
    void tabDetachRequested(int index, QPoint globalPosition);
    // The tab was dropped on a tab bar (maybe this one) at an index.
    void tabMoveRequested(int index, DetachableTabBar* target, int dropIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void startDrag(int index, QMouseEvent* event);
    // Where a drop at position inserts the tab.
    int dropIndex(QPoint position) const;

    int pressedIndex_ = -1;
    QPoint pressPosition_;
};

#pragma once

// The scroll view around the diff text view of local changes. It tells its document view when the pointer
// enters, moves over and leaves it, so that the view can highlight the hunk under the pointer: on entry
// it gives the view a new repeating refresh timer of 0.05 seconds, on exit the view stops it. After every
// layout change it compares the pointer with its bounds again, so the hover state stays right while the
// pointer does not move.

#include <memory>

#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

// What a document view offers the scroll view (the diff text view of local changes implements it).
class ActiveChunkHoverTarget {
public:
    virtual ~ActiveChunkHoverTarget() = default;

    // Refreshes the highlighted hunk under the pointer; the refresh timer calls it.
    virtual void refreshActiveChunkUnderMousePointer() = 0;
    // Stops the refresh timer and clears the highlight.
    virtual void handleMouseExited() = 0;
    // The pointer moved to screenLocation.
    virtual void handleMouseMoved(const QPoint& screenLocation) = 0;

    QTimer* refreshActiveChunkTimer() const { return refreshActiveChunkTimer_.get(); }
    // Stops the current timer, if any, and holds timer in its place.
    void replaceRefreshActiveChunkTimer(std::unique_ptr<QTimer> timer);
    void invalidateRefreshActiveChunkTimer();

private:
    std::unique_ptr<QTimer> refreshActiveChunkTimer_;
};

class TextViewScrollView : public QScrollArea {
public:
    static constexpr int kRefreshIntervalMilliseconds = 50;

    explicit TextViewScrollView(QWidget* parent = nullptr);
    ~TextViewScrollView() override;

    bool hovered() const { return hovered_; }

    // Compares the pointer with the bounds and sends mouseEntered() or mouseExited() accordingly.
    void updateTrackingAreas();
    void mouseEntered();
    void mouseExited();
    void mouseMoved(const QPoint& screenLocation);

protected:
    // The pointer in this view's coordinates.
    virtual QPoint mouseLocation() const;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ActiveChunkHoverTarget* target() const;
    void trackDocumentView();

    bool hovered_ = false;
    QPointer<QWidget> trackedDocumentView_;
    bool lastMove_ = false;
    quint64 lastMoveTimestamp_ = 0;
    QPoint lastMoveLocation_;
};

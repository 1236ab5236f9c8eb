#pragma once

// A grip that resizes the panes of a vertical splitter: dragging it moves the splitter's first divider
// by as far as the pointer has moved since the button went down (down grows the first pane).

#include <optional>

#include <QPointF>
#include <QPointer>
#include <QSplitter>
#include <QWidget>

class DraggableView : public QWidget {
public:
    explicit DraggableView(QWidget* parent = nullptr);

    QSplitter* targetSplitView() const { return targetSplitView_; }
    void setTargetSplitView(QSplitter* splitView) { targetSplitView_ = splitView; }
    // Where the current drag started; none while no button is down.
    const std::optional<QPointF>& lastMouseDownPosition() const { return lastMouseDownPosition_; }

    // Puts divider index of a splitter at position (pixels from the splitter's start), as far as the
    // panes' minimum and maximum sizes allow.
    static void setDividerPosition(QSplitter& splitView, int index, int position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QSplitter> targetSplitView_;
    std::optional<QPointF> lastMouseDownPosition_;
};

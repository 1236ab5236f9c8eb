#pragma once

// A tree whose owner reacts to clicks, double clicks and keys on rows through closures. Unlike the table,
// a single click still gets the tree's own handling (selection, dragging) first; the closure runs when
// the button is released, and isMouseDown() is true in between, so that selection observers can ignore
// the changes a click in progress makes. Rows are visible rows (see OutlineViewExtensions.h). The
// repository sidebar, the changed-file tree of the commit view and the tab list use it.

#include <functional>
#include <memory>

#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QTreeView>

#include "Controls/ClickCounter.h"
#include "Controls/RowContextMenu.h"

class InputEventHandlerOutlineView : public QTreeView {
public:
    explicit InputEventHandlerOutlineView(QWidget* parent = nullptr);
    ~InputEventHandlerOutlineView() override;

    // A single click on a row, reported after the button is released.
    std::function<void(int row, const QMouseEvent& event)> onMouseDown;
    // The second click of a double click on a row; the tree's own handling does not run.
    std::function<void(int row)> onDoubleClick;
    // A key press; true means handled.
    std::function<bool(QKeyEvent& event)> onKeyDown;
    // Kept for owners; the tree does not consult it.
    std::function<bool(QKeyEvent& event)> onPerformKeyEquivalent;
    std::function<QWidget*()> resolveNextTabTarget;
    std::function<QWidget*()> resolvePreviousTabTarget;
    // The context menu of a right click or the menu key; rows are visible rows (see RowContextMenu).
    RowContextMenu::Handler onContextMenu;

    // True while the tree's own handling of a reported single click runs.
    bool isMouseDown() const { return isMouseDown_; }
    int clickedRow() const { return contextMenu_.clickedRow(); }
    // The visible rows of the selected items, ascending.
    QList<int> selectedRowIndexes() const;
    // The visible row at a point of the viewport, or -1.
    int rowAt(const QPoint& position) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Press { none, inherited, reported, takenOver, right };

    void finishReportedClick();

    ClickCounter clickCounter_;
    RowContextMenu contextMenu_;
    Press press_ = Press::none;
    bool isMouseDown_ = false;
    bool inInheritedDoubleClick_ = false;
    int pendingRow_ = -1;
    std::unique_ptr<QMouseEvent> pendingEvent_;
};

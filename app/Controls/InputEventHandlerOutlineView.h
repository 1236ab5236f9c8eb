#pragma once

// A tree whose owner reacts to clicks, double clicks and keys on rows through closures. Unlike the table,
// a single click still gets the tree's own handling (selection, dragging) first; the closure runs when
// the button is released, and isMouseDown() is true in between, so that selection observers can ignore
// the changes a click in progress makes. Rows are visible rows (see OutlineViewExtensions.h). Keys, the
// context menu and Tab are handled as in every row list (see RowInputView). The repository sidebar, the
// changed-file tree of the commit view and the tab list use it.

#include <functional>

#include <QMouseEvent>
#include <QPoint>
#include <QTreeView>

#include "Controls/RowInputView.h"

class InputEventHandlerOutlineView : public RowInputView<QTreeView> {
public:
    explicit InputEventHandlerOutlineView(QWidget* parent = nullptr);

    // A single click on a row, reported after the button is released.
    std::function<void(int row, const QMouseEvent& event)> onMouseDown;
    // The second click of a double click on a row; the tree's own handling does not run.
    std::function<void(int row)> onDoubleClick;

    // True while the tree's own handling of a reported single click runs.
    bool isMouseDown() const { return isReportedClickDown(); }
    // The visible row at a point of the viewport, or -1.
    int rowAt(const QPoint& position) const { return rowAtPosition(position); }

protected:
    LeftPress leftPressOnRow(const QMouseEvent& event, int row, int count) override;
    void clickEnded(int row, int count, const QMouseEvent& press) override;
};

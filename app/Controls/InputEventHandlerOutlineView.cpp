/*
 * Decides what a left press on a tree row does, depending on which closures are set, and hands a
 * single click to onMouseDown once it has ended.
 */
#include "Controls/InputEventHandlerOutlineView.h"

InputEventHandlerOutlineView::InputEventHandlerOutlineView(QWidget* parent)
    : RowInputView(parent) {}

InputEventHandlerOutlineView::LeftPress
InputEventHandlerOutlineView::leftPressOnRow(const QMouseEvent& /*event*/, int row, int count) {
    if (onMouseDown && count == 1)
        return LeftPress::reportedOnRelease;
    if (onDoubleClick && count == 2) {
        onDoubleClick(row);
        return LeftPress::takenOver;
    }
    return LeftPress::inherited;
}

// Passes on the press event, not the release. The closure is tested again because it may have been
// cleared since the press, and calling an empty std::function throws.
void InputEventHandlerOutlineView::clickEnded(int row, int /*count*/, const QMouseEvent& press) {
    if (onMouseDown)
        onMouseDown(row, press);
}

/*
 * Runs the owner's closure at once, during the press itself, and then claims the press. Without a
 * matching closure, or from a third click on, the press stays with the inherited handling.
 */
#include "Controls/InputEventHandlerTableView.h"

InputEventHandlerTableView::InputEventHandlerTableView(QWidget* parent)
    : RowInputView(parent) {}

InputEventHandlerTableView::LeftPress InputEventHandlerTableView::leftPressOnRow(const QMouseEvent& event,
                                                                                 int row, int count) {
    if (onMouseDown && count == 1) {
        onMouseDown(event, row);
        return LeftPress::takenOver;
    }
    if (onDoubleClick && count == 2) {
        onDoubleClick(event, row);
        return LeftPress::takenOver;
    }
    return LeftPress::inherited;
}

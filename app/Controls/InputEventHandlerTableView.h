#pragma once

// A table whose owner reacts to clicks, double clicks and keys on rows through closures, without
// subclassing it again. A click closure takes the click over entirely: the table's own handling (and
// with it the selection) does not run. Keys, the context menu and Tab are handled as in every row list
// (see RowInputView). The commit list, the suggestion list and the dropdown list use it.

#include <functional>

#include <QMouseEvent>
#include <QTableView>

#include "Controls/RowInputView.h"

class InputEventHandlerTableView : public RowInputView<QTableView> {
public:
    explicit InputEventHandlerTableView(QWidget* parent = nullptr);

    // A single click on a row.
    std::function<void(const QMouseEvent& event, int row)> onMouseDown;
    // The second click of a double click on a row.
    std::function<void(const QMouseEvent& event, int row)> onDoubleClick;

protected:
    LeftPress leftPressOnRow(const QMouseEvent& event, int row, int count) override;
};

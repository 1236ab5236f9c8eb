#pragma once

// A table whose owner reacts to clicks, double clicks and keys on rows through closures, without
// subclassing it again. A click closure takes the click over entirely: the table's own handling (and
// with it the selection) does not run. The commit list, the suggestion list and the dropdown list use it.

#include <functional>

#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QTableView>

#include "Controls/ClickCounter.h"
#include "Controls/RowContextMenu.h"

class InputEventHandlerTableView : public QTableView {
public:
    explicit InputEventHandlerTableView(QWidget* parent = nullptr);

    // A single click on a row.
    std::function<void(const QMouseEvent& event, int row)> onMouseDown;
    // The second click of a double click on a row.
    std::function<void(const QMouseEvent& event, int row)> onDoubleClick;
    // A key press; true means handled, false lets the table's own keyboard handling run.
    std::function<bool(QKeyEvent& event)> onKeyDown;
    // A key press that could be a shortcut, asked before the shortcuts; true means handled.
    std::function<bool(QKeyEvent& event)> onPerformKeyEquivalent;
    // The views Tab and Shift-Tab go to; none keeps the usual focus order.
    std::function<QWidget*()> resolveNextTabTarget;
    std::function<QWidget*()> resolvePreviousTabTarget;
    // The context menu of a right click or the menu key (see RowContextMenu).
    RowContextMenu::Handler onContextMenu;

    // The row of the last right click, or -1.
    int clickedRow() const { return contextMenu_.clickedRow(); }
    // The selected rows, ascending.
    QList<int> selectedRowIndexes() const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Press { none, inherited, takenOver, right };

    ClickCounter clickCounter_;
    RowContextMenu contextMenu_;
    Press press_ = Press::none;
    bool inInheritedDoubleClick_ = false;
    // The key whose press the key-equivalent closure has taken already.
    int swallowedKey_ = 0;
};

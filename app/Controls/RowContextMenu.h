#pragma once

// Right clicks on the rows of a list: a right click never changes the selection. It marks the clicked
// row with a ring while its menu is up, and the menu acts on the whole selection when the clicked row is
// part of it, and on the clicked row alone when it is not. From the keyboard the menu acts on the
// selection.

#include <functional>

#include <QContextMenuEvent>
#include <QList>
#include <QPoint>
#include <QRect>

class QAbstractItemView;

class RowContextMenu {
public:
    // The rows a menu acts on, ascending.
    using Handler = std::function<void(const QList<int>& rows, const QPoint& globalPosition)>;

    // The row of the last right click; -1 when it hit no row or after a keyboard menu.
    int clickedRow() const { return clickedRow_; }
    bool isShowing() const { return showing_; }

    // A right press on row (-1 for none): remembered, the selection left alone.
    void rightPress(QAbstractItemView& view, int row);
    // Runs handler for the event; false (the event ignored) without a handler.
    bool contextMenu(QAbstractItemView& view, QContextMenuEvent& event, int row,
                     const QList<int>& selectedRows, const Handler& handler);
    // Draws the ring around rowRect (viewport coordinates) while a menu for a row outside the selection
    // is up.
    void paintRing(QAbstractItemView& view, const QRect& rowRect) const;

    static QList<int> rowsToActOn(int clickedRow, QList<int> selectedRows);

private:
    int clickedRow_ = -1;
    bool showing_ = false;
    bool clickedRowSelected_ = false;
};

#pragma once

// The pointer, key and focus handling that the row lists share, written once for tables and trees:
// click counting, the right click and its context menu (see RowContextMenu), the ring around the clicked
// row while its menu is up, keys and shortcuts offered to closures first, Tab and Shift-Tab sent to views
// the owner names, and the selected rows. Rows are table rows, or visible rows in a tree (see
// OutlineViewExtensions.h).
//
// What a left press on a row does is the subclass's choice (leftPressOnRow): the view's own handling (and
// with it the selection) runs as usual, or the subclass takes the press over and the view's own handling
// does not run, or the view's own handling runs and the click is reported when the button is released or
// the drag it began ends (clickEnded). A drag or a double click never reaches the view's own handling for
// a press it did not see.

#include <functional>
#include <memory>

#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QRect>
#include <QTableView>
#include <QTreeView>

#include "Controls/ClickCounter.h"
#include "Controls/RowContextMenu.h"

template <typename ItemView> class RowInputView : public ItemView {
public:
    explicit RowInputView(QWidget* parent = nullptr);
    ~RowInputView() override;

    // A key press; true means handled, false lets the view's own keyboard handling run.
    std::function<bool(QKeyEvent& event)> onKeyDown;
    // A key press that could be a shortcut, asked before the shortcuts; true means handled, and the key
    // press that follows is taken too.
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
    enum class LeftPress {
        // The view's own handling runs; nothing is reported.
        inherited,
        // The subclass has handled the press; the view's own handling does not run, nor for the drag or
        // the release that follow.
        takenOver,
        // The view's own handling runs, then clickEnded reports the click.
        reportedOnRelease,
    };

    // A left press on row (never -1) that is the count-th click in a row.
    virtual LeftPress leftPressOnRow(const QMouseEvent& event, int row, int count) = 0;
    // A click that leftPressOnRow chose to report has ended; press is its press event.
    virtual void clickEnded(int /*row*/, int /*count*/, const QMouseEvent& /*press*/) {}
    // True from the press of a reported click until it is reported.
    bool isReportedClickDown() const { return pending_ != nullptr; }

    // The row at a point of the viewport, or -1.
    int rowAtPosition(const QPoint& position) const;

    bool event(QEvent* event) override;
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
    struct PendingClick {
        int row;
        int count;
        std::unique_ptr<QMouseEvent> press;
    };

    void finishReportedClick();
    int rowOf(const QModelIndex& index) const;
    // The whole width of a row in viewport coordinates; an invalid rectangle for a row that is not shown.
    QRect rowRect(int row) const;

    ClickCounter clickCounter_;
    RowContextMenu contextMenu_;
    Press press_ = Press::none;
    bool inInheritedDoubleClick_ = false;
    std::unique_ptr<PendingClick> pending_;
    // The key whose press the key-equivalent closure has taken already.
    int swallowedKey_ = 0;
};

extern template class RowInputView<QTableView>;
extern template class RowInputView<QTreeView>;

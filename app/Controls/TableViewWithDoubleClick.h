#pragma once

// A table that reports single clicks, double clicks and the Return key on a row to a delegate, after its
// own handling (so the selection has changed first). The blame and file-history tables and the account
// repository lists use it.

#include <QTableView>

#include "Controls/ClickCounter.h"
#include "Controls/RowContextMenu.h"
#include "Utils/WeakDelegate.h"

class TableViewWithDoubleClick;

class TableViewWithDoubleClickDelegate {
public:
    virtual ~TableViewWithDoubleClickDelegate() = default;
    virtual void didClick(int row) = 0;
    virtual void didDoubleClick(int row) = 0;
    virtual void tableViewDidPressReturnAt(TableViewWithDoubleClick& tableView, int row) = 0;
};

class TableViewWithDoubleClick : public QTableView {
public:
    explicit TableViewWithDoubleClick(QWidget* parent = nullptr);

    // Held weakly when the delegate is a QObject (see WeakDelegate).
    TableViewWithDoubleClickDelegate* tableViewDoubleClickDelegate() const { return delegate_.get(); }
    void setTableViewDoubleClickDelegate(TableViewWithDoubleClickDelegate* delegate) {
        delegate_.set(delegate);
    }

    // The context menu of a right click or the menu key (see RowContextMenu).
    RowContextMenu::Handler onContextMenu;
    int clickedRow() const { return contextMenu_.clickedRow(); }
    QList<int> selectedRowIndexes() const;
    // The selected row the keyboard acts on: the current row when selected, else the last selected row;
    // -1 without a selection.
    int selectedRow() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finishClick();

    WeakDelegate<TableViewWithDoubleClickDelegate> delegate_;
    ClickCounter clickCounter_;
    RowContextMenu contextMenu_;
    bool rightPress_ = false;
    bool clickPending_ = false;
    bool inInheritedDoubleClick_ = false;
    int pendingRow_ = -1;
    int pendingCount_ = 0;
};

#pragma once

// A table that reports single clicks, double clicks and the Return key on a row to a delegate, after its
// own handling (so the selection has changed first). The context menu and Tab are handled as in every row
// list (see RowInputView). The blame and file-history tables and the account repository lists use it.

#include <QTableView>

#include "Controls/RowInputView.h"
#include "Utils/WeakDelegate.h"

class TableViewWithDoubleClick;

class TableViewWithDoubleClickDelegate {
public:
    virtual ~TableViewWithDoubleClickDelegate() = default;
    virtual void didClick(int row) = 0;
    virtual void didDoubleClick(int row) = 0;
    virtual void tableViewDidPressReturnAt(TableViewWithDoubleClick& tableView, int row) = 0;
};

class TableViewWithDoubleClick : public RowInputView<QTableView> {
public:
    explicit TableViewWithDoubleClick(QWidget* parent = nullptr);

    // Held weakly when the delegate is a QObject (see WeakDelegate).
    TableViewWithDoubleClickDelegate* tableViewDoubleClickDelegate() const { return delegate_.get(); }
    void setTableViewDoubleClickDelegate(TableViewWithDoubleClickDelegate* delegate) {
        delegate_.set(delegate);
    }

    // The selected row the keyboard acts on: the current row when selected, else the last selected row;
    // -1 without a selection.
    int selectedRow() const;

protected:
    LeftPress leftPressOnRow(const QMouseEvent& event, int row, int count) override;
    void clickEnded(int row, int count, const QMouseEvent& press) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    WeakDelegate<TableViewWithDoubleClickDelegate> delegate_;
};

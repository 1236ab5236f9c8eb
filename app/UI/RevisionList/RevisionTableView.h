#pragma once

// The commit list's table: one row per visible commit, painted by the commit list's delegate over the
// tab's commit table model, four fixed columns without a header (subject with the graph, author, short id,
// date). The repository controller creates it and reacts to its clicks and keys. A row is dragged as its
// row number in plain text; a drop is taken only from this very table, onto a row or between two rows.
// The pointer over the graph column goes to the table's GraphColumnPointer first: a press it takes (on a
// merge's ring, or the second press on a branch label) changes no selection.

#include <functional>
#include <optional>

#include <QMimeData>
#include <QPoint>

#include "Controls/ClickCounter.h"
#include "Controls/InputEventHandlerTableView.h"
#include "UI/RevisionList/GraphColumnPointer.h"
#include "UI/RevisionList/RevisionListDelegate.h"

class RevisionTableView : public InputEventHandlerTableView, public RevisionListDelegate::GraphPointerView {
public:
    static constexpr int rowHeightPoints = RevisionListDelegate::rowHeightPoints;
    // Column widths: the subject takes what the others leave.
    static constexpr int subjectMinimumWidth = 40;
    static constexpr int subjectInitialWidth = 332;
    static constexpr int authorWidth = 150;
    // The id and date columns are as wide as their widest text in the list's fonts (the bold one of the
    // checked-out commit included), and never narrower than these.
    static constexpr int shaMinimumWidth = 75;
    static constexpr int dateMinimumWidth = 166;
    static int shaWidth();
    static int dateWidth();

    enum class DropOperation { on, above };
    struct DropTarget {
        int row = -1;
        DropOperation operation = DropOperation::on;
    };

    explicit RevisionTableView(QWidget* parent = nullptr);

    // Sets the row height and lays the columns out again; setModel runs it.
    void setupColumns();
    void setModel(QAbstractItemModel* model) override;
    // The commit list has no Select All: it would select every commit of a long history.
    void selectAll() override {}

    // Whether a row may be dragged (the table has exactly one selected row, and it is that one).
    std::function<bool(int row)> canDragRow;
    // Whether a drag of one of this table's rows may be dropped at target.
    std::function<bool(const DropTarget& target)> validateDrop;
    // Performs the drop of the row sourceRow at target; answers whether it was taken.
    std::function<bool(int sourceRow, const DropTarget& target)> acceptDrop;

    // The payload of a row drag: the row number in decimal as plain text.
    static QMimeData* rowDragData(int row);
    // The dragged row of a drag that came from this table and names one of its rows; none otherwise.
    std::optional<int> draggedRow(const QMimeData* data, const QObject* dragSource) const;
    // The row and the kind of drop at position (viewport coordinates): near a row's top or bottom edge
    // the drop goes between rows. None below the last row.
    std::optional<DropTarget> dropTarget(const QPoint& position) const;
    // What a drag over position offers, and the drop; the drag events go through these.
    Qt::DropAction dragAction(const QMimeData* data, const QObject* dragSource, const QPoint& position) const;
    bool drop(const QMimeData* data, const QObject* dragSource, const QPoint& position);

    // The hover state, clicks and tool tip of the graph column; its actions are set by the table's owner.
    GraphColumnPointer& graphPointer() const override { return *graphPointer_; }
    // The graph cell of the subject column under position (viewport coordinates): the row and the cell's
    // rectangle, as wide as its lanes and labels. None elsewhere, or without the commit list's model.
    struct GraphCell {
        DecoratedRevision row;
        QRect rect;
        GraphColumnView::Options options;
    };
    std::optional<GraphCell> graphCellAt(const QPoint& position) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void repaintRow(int64_t row);

    GraphColumnPointer* graphPointer_;
    ClickCounter graphClicks_;
    // The pointer took the current press: its moves, release and double click are not the table's.
    bool graphPressTaken_ = false;
    QMetaObject::Connection resetConnection_;
};

#pragma once

// The commit list's table: one row per visible commit, painted by the commit list's delegate over the
// tab's commit table model, four fixed columns without a header (subject with the graph, author, short id,
// date). The repository controller creates it and reacts to its clicks and keys. A row is dragged as its
// row number in plain text; a drop is taken only from this very table, onto a row or between two rows.

#include <functional>
#include <optional>

#include <QMimeData>
#include <QPoint>

#include "Controls/InputEventHandlerTableView.h"

class RevisionTableView : public InputEventHandlerTableView {
public:
    static constexpr int rowHeightPoints = 22;
    // Column widths: the subject takes what the others leave.
    static constexpr int subjectMinimumWidth = 40;
    static constexpr int subjectInitialWidth = 332;
    static constexpr int authorWidth = 150;
    static constexpr int shaWidth = 75;
    static constexpr int dateWidth = 166;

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

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

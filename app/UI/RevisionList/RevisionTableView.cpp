#include "UI/RevisionList/RevisionTableView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

// How near a row's edge a drop goes between rows instead of onto the row.
constexpr int betweenRowsMargin = 5;

// A whole decimal number: an optional sign and digits only, no overflow.
std::optional<int> parseRowNumber(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

RevisionTableView::RevisionTableView(QWidget* parent)
    : InputEventHandlerTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(19);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setupColumns();
}

void RevisionTableView::setupColumns() {
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(rowHeightPoints);
    verticalHeader()->setDefaultSectionSize(rowHeightPoints);
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(subjectMinimumWidth);
    header->setStretchLastSection(false);
    if (!model() || model()->columnCount() < 4)
        return;
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int widths[] = {subjectInitialWidth, authorWidth, shaWidth, dateWidth};
    for (int column = 1; column < 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, widths[column]);
    }
}

void RevisionTableView::setModel(QAbstractItemModel* model) {
    InputEventHandlerTableView::setModel(model);
    setupColumns();
}

QMimeData* RevisionTableView::rowDragData(int row) {
    auto* data = new QMimeData;
    data->setText(QString::number(row));
    return data;
}

std::optional<int> RevisionTableView::draggedRow(const QMimeData* data, const QObject* dragSource) const {
    // Text from anywhere else is no row of this list, even when it reads as a number.
    if (dragSource != this || !data || !data->hasText() || !model())
        return std::nullopt;
    const std::optional<int> row = parseRowNumber(data->text());
    if (!row || *row < 0 || *row >= model()->rowCount())
        return std::nullopt;
    return row;
}

std::optional<RevisionTableView::DropTarget> RevisionTableView::dropTarget(const QPoint& position) const {
    const int row = rowAt(position.y());
    if (row < 0)
        return std::nullopt;
    const int top = rowViewportPosition(row);
    if (position.y() < top + betweenRowsMargin)
        return DropTarget{row, DropOperation::above};
    if (position.y() >= top + rowHeight(row) - betweenRowsMargin && row + 1 < model()->rowCount())
        return DropTarget{row + 1, DropOperation::above};
    return DropTarget{row, DropOperation::on};
}

Qt::DropAction RevisionTableView::dragAction(const QMimeData* data, const QObject* dragSource,
                                             const QPoint& position) const {
    if (!draggedRow(data, dragSource))
        return Qt::IgnoreAction;
    const std::optional<DropTarget> target = dropTarget(position);
    return target && validateDrop && validateDrop(*target) ? Qt::MoveAction : Qt::IgnoreAction;
}

bool RevisionTableView::drop(const QMimeData* data, const QObject* dragSource, const QPoint& position) {
    const std::optional<int> source = draggedRow(data, dragSource);
    const std::optional<DropTarget> target = dropTarget(position);
    return source && target && acceptDrop && acceptDrop(*source, *target);
}

void RevisionTableView::startDrag(Qt::DropActions) {
    const QList<int> rows = selectedRowIndexes();
    if (rows.size() != 1 || !canDragRow || !canDragRow(rows.front()))
        return;
    const int row = rows.front();
    auto* drag = new QDrag(this);
    drag->setMimeData(rowDragData(row));
    // A picture of the whole row, from its left edge whatever column the drag started in.
    const QRect rowRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
    drag->setPixmap(viewport()->grab(rowRect));
    const QPoint pressed = viewport()->mapFromGlobal(QCursor::pos());
    drag->setHotSpot(QPoint(std::clamp(pressed.x(), 0, rowRect.width()),
                            std::clamp(pressed.y() - rowRect.top(), 0, rowRect.height())));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void RevisionTableView::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedRow(event->mimeData(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RevisionTableView::dragMoveEvent(QDragMoveEvent* event) {
    const Qt::DropAction action = dragAction(event->mimeData(), event->source(), event->position().toPoint());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void RevisionTableView::dropEvent(QDropEvent* event) {
    if (drop(event->mimeData(), event->source(), event->position().toPoint())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

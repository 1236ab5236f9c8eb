/*
 * Lays out the commit list and decides whether a mouse event belongs to the graph or to the
 * ordinary table. A left press is offered to the graph pointer first, with the geometry from
 * graphCellAt(); if it is taken, graphPressTaken_ keeps the moves, release and double click that
 * follow from the base class. Row drags carry the row number as text, which each stage reads back
 * with draggedRow() and pairs with a target from dropTarget(). The callbacks canDragRow,
 * validateDrop and acceptDrop have the last word, and while they are unset no row can be dragged
 * or dropped. Column sizes depend on the model, so they are set up again whenever it changes.
 */
#include "UI/RevisionList/RevisionTableView.h"

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>

#include "Services/Hosting/AvatarManager.h"
#include "UI/RevisionList/RevisionListDelegate.h"
#include "UI/RevisionList/RevisionTableModel.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

// How near a row's edge a drop goes between rows instead of onto the row.
constexpr int betweenRowsMargin = 5;

// A whole decimal number: an optional sign and digits only, no overflow.
std::optional<int> parseRowNumber(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    // The pattern limits the characters but not the size: "99999999999" matches it, and only toInt
    // reports that it does not fit an int.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The width of the widest of texts in the regular and the bold font of the list, rounded up.
int widestText(const QStringList& texts) {
    double widest = 0;
    for (const QFont* font : {&SubjectHighlighting::commitListFont(), &SubjectHighlighting::headFont()}) {
        const QFontMetricsF metrics(*font);
        for (const QString& text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    return static_cast<int>(std::ceil(widest));
}

// Room for rounding between measuring and drawing.
constexpr int textSlack = 2;

} // namespace

// Measured once, on the first call, and kept for the life of the program, so the fonts must be
// ready by then and later font changes have no effect.
int RevisionTableView::shaWidth() {
    static const int width = [] {
        // Seven of each hexadecimal digit: letters and digits need not be equally wide.
        QStringList ids;
        // Seven characters, as many as the model shows of an id; keep the two in step.
        for (const QChar digit : QStringLiteral("0123456789abcdef"))
            ids.append(QString(7, digit));
        return std::max(shaMinimumWidth, widestText(ids) + RevisionListDelegate::shaInsets + textSlack);
    }();
    return width;
}

int RevisionTableView::dateWidth() {
    static const int width = [] {
        // Every month's name with a two-digit day and hour, in the morning and in the evening.
        QStringList dates;
        // A "now" far from the sample dates keeps them from turning into "Today" or "Yesterday",
        // so the full form is measured, such as "Sep 28, 2000 at 10:58 PM".
        const QDateTime now(QDate(9999, 1, 1), QTime(0, 0));
        for (int month = 1; month <= 12; ++month) {
            // 10 and 22 are both written as 10 on the twelve-hour clock, which gives the two-digit
            // hour once with AM and once with PM.
            for (const int hour : {10, 22})
                dates.append(RevisionTableModel::formatRevisionDate(
                    QDateTime(QDate(2000, month, 28), QTime(hour, 58)), now));
        }
        return std::max(dateMinimumWidth, widestText(dates) + RevisionListDelegate::dateInsets + textSlack);
    }();
    return width;
}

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
    // The rows paint their authors' avatars, which arrive after the rows.
    AvatarManager::repaintWhenAvatarsArrive(*viewport());
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Moves without a button pressed reach the graph pointer.
    viewport()->setMouseTracking(true);
    // Must exist before setModel() is called, which resets it.
    graphPointer_ = new GraphColumnPointer(viewport());
    graphPointer_->onRowNeedsRepaint = [this](int64_t row) { repaintRow(row); };
    // Scrolling moves other rows under a resting pointer: what it rests on is found again, so that the tool
    // tip and the merge-point menu follow the commit now under it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // With nothing hovered there is nothing to follow, and the row lookup is spared on each
        // scroll step.
        if (!graphPointer_->hoveredRow())
            return;
        const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
        // The list can scroll while the cursor is elsewhere, for example on the scroll bar; that
        // counts as leaving.
        if (!viewport()->rect().contains(point)) {
            graphPointer_->mouseExited();
            return;
        }
        const auto cell = graphCellAt(point);
        graphPointer_->mouseMoved(cell ? &cell->row : nullptr, cell ? cell->rect : QRect(), point);
    });
    setupColumns();
}

// Runs from the constructor, where there is no model yet, and again after each setModel().
void RevisionTableView::setupColumns() {
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(rowHeightPoints);
    verticalHeader()->setDefaultSectionSize(rowHeightPoints);
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(subjectMinimumWidth);
    header->setStretchLastSection(false);
    // The header has sections only for the model's columns, and sizing one that does not exist is
    // an error in Qt.
    if (!model() || model()->columnCount() < 4)
        return;
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Indexed by column. The loop starts at 1, so the first entry only keeps the others in place;
    // the subject column stretches over whatever width the fixed ones leave.
    const int widths[] = {subjectInitialWidth, authorWidth, shaWidth(), dateWidth()};
    for (int column = 1; column < 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, widths[column]);
    }
}

void RevisionTableView::setModel(QAbstractItemModel* model) {
    // The old model may live on after the switch, and its resets must no longer clear the hover
    // state of the new list.
    QObject::disconnect(resetConnection_);
    graphPointer_->reset();
    InputEventHandlerTableView::setModel(model);
    // A reloaded list has other rows: the hovered row and its tool tip are gone.
    if (model)
        resetConnection_ = connect(model, &QAbstractItemModel::modelReset, graphPointer_,
                                   [this] { graphPointer_->reset(); });
    setupColumns();
}

// Gives the graph part of the subject cell under position, in viewport coordinates. There is none
// over another column, below the last row, on a row that is still not decorated after loading, or
// with a model of another type.
std::optional<RevisionTableView::GraphCell> RevisionTableView::graphCellAt(const QPoint& position) const {
    const auto* table = dynamic_cast<const RevisionTableModel*>(model());
    const int row = rowAt(position.y());
    if (!table || row < 0 || columnAt(position.x()) != RevisionTableModel::subject)
        return std::nullopt;
    RevisionsDataSource& source = *table->dataSource();
    source.ensureRevisionLoaded(row);
    if (row >= source.decoratedCount())
        return std::nullopt;
    const DecoratedRevision revision = source.decoratedRevision(row);
    const QRect subject = visualRect(table->index(row, RevisionTableModel::subject));
    GraphColumnView::Options options = RevisionListDelegate::graphOptions(source, palette());
    options.isGraphPointMouseOver = graphPointer_->isGraphPointMouseOver(row);
    // Laid out as the delegate paints it.
    options = GraphColumnView::boundedOptions(revision, options, subject.width());
    // The rectangle ends where the graph's content ends, not at the column's edge, so it must be
    // computed with the same options as the painting.
    return GraphCell{revision,
                     QRect(subject.left(), subject.top(), GraphColumnView::occupiedWidth(revision, options),
                           subject.height()),
                     options};
}

// The row comes from the pointer and may be out of date, so one outside the table is ignored.
// update() only schedules the painting, and the whole width is covered, not just the graph.
void RevisionTableView::repaintRow(int64_t row) {
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const int index = static_cast<int>(row);
    viewport()->update(QRect(0, rowViewportPosition(index), viewport()->width(), rowHeight(index)));
}

void RevisionTableView::mousePressEvent(QMouseEvent* event) {
    // Each press starts afresh, so a release that never arrived cannot keep later events from the
    // table.
    graphPressTaken_ = false;
    if (event->button() == Qt::LeftButton) {
        // Counted before the cell is looked up, so left presses outside the graph take part in the
        // click count too.
        const int clickCount = graphClicks_.press(*event);
        const QPointF point = event->position();
        if (const auto cell = graphCellAt(point.toPoint());
            cell && graphPointer_->mousePressed(cell->row, cell->rect, point, clickCount, cell->options)) {
            graphPressTaken_ = true;
            event->accept();
            return;
        }
    }
    InputEventHandlerTableView::mousePressEvent(event);
}

void RevisionTableView::mouseMoveEvent(QMouseEvent* event) {
    // Hover follows the pointer only while no button is held; during a press or drag it stays as
    // it was.
    if (event->buttons() == Qt::NoButton) {
        const QPointF point = event->position();
        const auto cell = graphCellAt(point.toPoint());
        graphPointer_->mouseMoved(cell ? &cell->row : nullptr, cell ? cell->rect : QRect(), point);
    }
    // Passing these moves on would let the table start a selection or a row drag from a press it
    // never saw.
    if (graphPressTaken_ && event->buttons() != Qt::NoButton)
        return;
    InputEventHandlerTableView::mouseMoveEvent(event);
}

void RevisionTableView::mouseReleaseEvent(QMouseEvent* event) {
    if (graphPressTaken_) {
        // buttons() no longer includes the button just released. If the right button was already
        // down when the graph took a left press, releasing the left keeps the flag set until the
        // right is up as well.
        if (event->buttons() == Qt::NoButton)
            graphPressTaken_ = false;
        event->accept();
        return;
    }
    InputEventHandlerTableView::mouseReleaseEvent(event);
}

void RevisionTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt follows a second press with this event; when the pointer took that press, it is not the table's.
    if (graphPressTaken_) {
        event->accept();
        return;
    }
    InputEventHandlerTableView::mouseDoubleClickEvent(event);
}

// Leaving is reported to the viewport, not to the table, so it is caught here; the event still
// goes on to the base class.
bool RevisionTableView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave)
        graphPointer_->mouseExited();
    return InputEventHandlerTableView::viewportEvent(event);
}

// The caller owns the result; startDrag() passes it on to the QDrag. Row 12 travels as the text
// "12", which draggedRow() parses.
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
    // The list may have been reloaded or shortened during the drag, so the number is checked
    // against the current count.
    if (!row || *row < 0 || *row >= model()->rowCount())
        return std::nullopt;
    return row;
}

// With row 3 reaching from 60 to 80, y 62 means above row 3, y 70 on row 3 and y 76 above row 4. A
// gap is thus named by the row below it from either side. The last row has none below, so its
// lower margin counts as the row itself; the empty space under it is no target.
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

// Source and target are worked out again from the drop event, as nothing is remembered from the
// drag moves before it.
bool RevisionTableView::drop(const QMimeData* data, const QObject* dragSource, const QPoint& position) {
    const std::optional<int> source = draggedRow(data, dragSource);
    const std::optional<DropTarget> target = dropTarget(position);
    return source && target && acceptDrop && acceptDrop(*source, *target);
}

void RevisionTableView::startDrag(Qt::DropActions) {
    const QList<int> rows = selectedRowIndexes();
    // Only a selection of exactly one row can be dragged, since the data holds a single row
    // number.
    if (rows.size() != 1 || !canDragRow || !canDragRow(rows.front()))
        return;
    const int row = rows.front();
    // The parent passed here is what the drag events report as their source, and draggedRow()
    // accepts only this view.
    auto* drag = new QDrag(this);
    drag->setMimeData(rowDragData(row));
    // A picture of the whole row, from its left edge whatever column the drag started in.
    const QRect rowRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
    drag->setPixmap(viewport()->grab(rowRect));
    const QPoint pressed = viewport()->mapFromGlobal(QCursor::pos());
    // The cursor may have left the row by the time the drag starts; clamping keeps the hot spot
    // within the picture.
    drag->setHotSpot(QPoint(std::clamp(pressed.x(), 0, rowRect.width()),
                            std::clamp(pressed.y() - rowRect.top(), 0, rowRect.height())));
    // Blocks until the drag ends. The result is not used: a move does not take the row out of the
    // model here, and any change to the list comes from acceptDrop.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

// Looks only at the data, not at the position: Qt sends no move events after a refused enter, so
// entering over a row that is no valid target must not end the drag.
void RevisionTableView::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedRow(event->mimeData(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RevisionTableView::dragMoveEvent(QDragMoveEvent* event) {
    const Qt::DropAction action = dragAction(event->mimeData(), event->source(), event->position().toPoint());
    // Refuses this position only; later moves are judged anew.
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

// The base class is not called, since it would hand the data to the model's own drop handling;
// acceptDrop does the work instead.
void RevisionTableView::dropEvent(QDropEvent* event) {
    if (drop(event->mimeData(), event->source(), event->position().toPoint())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

/*
 * Paints the commit list's cells straight from the cell struct that the table model hands out, not
 * from the item roles the base delegate would query. For a subject cell, one helper works out the
 * row's lanes and labels, bounded to the cell, and the width they take. Painting and the tooltip
 * both start the subject after that width, so the tooltip tests the same area that is drawn. No
 * state is kept between calls: the input is the index's model, the style option and the view's
 * graph pointer.
 */
#include "UI/RevisionList/RevisionListDelegate.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "Services/Hosting/AvatarManager.h"
#include "Services/Theme.h"
#include "UI/RevisionList/GraphColumnPointer.h"
#include "UI/RevisionList/GraphColumnView.h"
#include "UI/RevisionList/RevisionTableModel.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

// Selection wins over reachability: a selected row takes the highlighted-text colour, from the
// palette's active group while State_Active is set and from the inactive group otherwise, and is
// not dimmed.
QColor textColor(const QStyleOptionViewItem& option, bool isReachable) {
    const Theme& theme = Theme::shared();
    if (option.state & QStyle::State_Selected) {
        const bool emphasized = option.state & QStyle::State_Active;
        return option.palette.color(emphasized ? QPalette::Active : QPalette::Inactive,
                                    QPalette::HighlightedText);
    }
    return (isReachable ? theme.labelColor : theme.secondaryLabelColor).resolve(option.palette);
}

// The author's avatar at the cell's leading edge, 3 points above its bottom, and the name after it.
void paintAuthor(QPainter& painter, const QRect& cell, QRectF textRect, const UserIdentity* author,
                 const AttributedString& name, const QFont& font, const QColor& color) {
    using Delegate = RevisionListDelegate;
    if (author) {
        // In a 22-point row that starts at y = 100, the top is 100 + 22 - 3 - 16 = 103, which
        // leaves 3 points above the avatar as well.
        const int avatarTop = cell.top() + cell.height() - 3 - Delegate::authorAvatarSide;
        AvatarManager::shared().paintAvatar(
            painter, QRect(cell.left(), avatarTop, Delegate::authorAvatarSide, Delegate::authorAvatarSide),
            *author);
    }
    // The indent applies without an author too, so names line up from row to row.
    textRect.setLeft(cell.left() + Delegate::authorTextIndent);
    name.draw(painter, textRect.adjusted(0, 0, -2, 0), font, color, Qt::AlignLeft, Qt::ElideRight);
}

} // namespace

GraphColumnView::Options RevisionListDelegate::graphOptions(const RevisionsDataSource& source,
                                                            const QPalette& palette) {
    GraphColumnView::Options options = GraphColumnView::Options::current();
    options.palette = palette;
    if (const auto& contextSearch = source.contextSearch())
        options.searchString = contextSearch->searchString;
    return options;
}

void RevisionListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // The cast needs the table's own model: with a proxy model in between it fails, and the cell
    // paints nothing, not even its background.
    const auto* model = dynamic_cast<const RevisionTableModel*>(index.model());
    if (!model)
        return;
    // Only the row's background and selection come from the style: the cell's own text is painted below,
    // so the model's roles are not asked for here.
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    const RevisionTableModel::Cell cell = model->cell(index.row(), index.column());
    const QFont& font = cell.isHead ? SubjectHighlighting::headFont() : SubjectHighlighting::commitListFont();
    const QColor color = textColor(option, cell.isReachable);
    QRectF textRect = option.rect;
    // The text sits 4 points above the row's bottom edge, like the one-line fields of the list.
    textRect.adjust(0, 0, 0, -2);

    const AttributedString text = cell.attributedText ? *cell.attributedText : AttributedString(cell.text);
    const auto drawText = [&](const QRectF& rect) {
        text.draw(*painter, rect, font, color, Qt::AlignLeft, Qt::ElideRight);
    };
    // The clip keeps lanes, labels and text out of the neighbouring cells. Save and restore
    // bracket the whole switch, so a case has to leave it by break and not by return.
    painter->save();
    painter->setClipRect(option.rect);
    switch (index.column()) {
    case RevisionTableModel::subject: {
        if (const std::optional<SubjectGraph> graph = subjectGraph(*model, option, index)) {
            GraphColumnView::paintCell(
                *painter, QRect(option.rect.left(), option.rect.top(), graph->width, option.rect.height()),
                graph->row, option.state & QStyle::State_Selected, graph->options);
            // The same offset of graph width plus 2 is used in helpEvent; the two have to change
            // together.
            textRect.setLeft(option.rect.left() + graph->width + 2);
        }
        drawText(textRect.adjusted(0, 0, -2, 0));
        break;
    }
    case RevisionTableModel::author:
        paintAuthor(*painter, option.rect, textRect, cell.author.get(), text, font, color);
        break;
    case RevisionTableModel::sha:
        drawText(textRect.adjusted(2, 0, -(shaInsets - 2), 0));
        break;
    case RevisionTableModel::date:
        // QRect::right() is left + width - 1, hence the + 1: in a cell from x = 100 with width 80,
        // right() is 179 and the 6-point bar covers 174 to 179.
        if (cell.isSearchMatch)
            painter->fillRect(
                QRect(option.rect.right() - searchMatchBarWidth + 1, option.rect.top(), searchMatchBarWidth,
                      option.rect.height()),
                Theme::shared().revisionSearchHighlightingBackgroundColor.resolve(option.palette));
        // dateInsets is 2 + 4 + 6 = 12, so 10 points stay free on the right: the bar's 6 and a gap
        // of 4. They stay free without a bar too, so dates do not shift when a search matches.
        drawText(textRect.adjusted(2, 0, -(dateInsets - 2), 0));
        break;
    default:
        break;
    }
    painter->restore();
}

std::optional<RevisionListDelegate::SubjectGraph>
RevisionListDelegate::subjectGraph(const RevisionTableModel& model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    RevisionsDataSource& source = *model.dataSource();
    // Without decoration there are no lanes or labels to measure, and the subject then starts at
    // the cell's left edge.
    if (index.row() >= source.decoratedCount())
        return std::nullopt;
    const DecoratedRevision row = source.decoratedRevision(index.row());
    GraphColumnView::Options graph = graphOptions(source, option.palette);
    if (const auto* table = dynamic_cast<const GraphPointerView*>(option.widget))
        graph.isGraphPointMouseOver = table->graphPointer().isGraphPointMouseOver(index.row());
    // The lanes and labels take a bounded share of the cell, so that the subject stays readable.
    graph = GraphColumnView::boundedOptions(row, graph, option.rect.width());
    // Measured with the bounded options, the same ones paint uses, so that the subject starts
    // where the drawn graph ends.
    const int width = GraphColumnView::occupiedWidth(row, graph);
    return SubjectGraph{row, graph, width};
}

bool RevisionListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto* model = dynamic_cast<const RevisionTableModel*>(index.model());
    if (!event || event->type() != QEvent::ToolTip || !model || index.column() != RevisionTableModel::subject)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The subject's tooltip only completes a subject the cell cuts, and only over the subject itself: over
    // the lanes and labels the merge pop-over and the labels speak.
    const RevisionTableModel::Cell cell = model->cell(index.row(), index.column());
    const QFont& font = cell.isHead ? SubjectHighlighting::headFont() : SubjectHighlighting::commitListFont();
    const AttributedString text = cell.attributedText ? *cell.attributedText : AttributedString(cell.text);
    int left = option.rect.left();
    if (const std::optional<SubjectGraph> graph = subjectGraph(*model, option, index))
        left += graph->width + 2;
    // This is the width paint leaves for the subject: with a cell from 0 to a width of 300 and a
    // graph of 60, left is 62, right() is 299 and the room is 299 + 1 - 2 - 62 = 236.
    const double room = option.rect.right() + 1 - 2 - left;
    // Hiding closes a tooltip still open from another spot, and returning true without the base
    // call keeps the model's tooltip from showing.
    if (event->pos().x() < left || text.width(font) <= room) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize RevisionListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), rowHeightPoints);
}

#include "UI/RevisionList/RevisionListDelegate.h"

#include <QApplication>
#include <QPainter>

#include "Services/AvatarManager.h"
#include "Services/Theme.h"
#include "UI/RevisionList/GraphColumnView.h"
#include "UI/RevisionList/ReferenceLabels.h"
#include "UI/RevisionList/RevisionTableModel.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

QColor textColor(const QStyleOptionViewItem& option, bool isReachable) {
    const Theme& theme = Theme::shared();
    if (option.state & QStyle::State_Selected) {
        const bool emphasized = option.state & QStyle::State_Active;
        return option.palette.color(emphasized ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
    }
    return (isReachable ? theme.labelColor : theme.secondaryLabelColor).resolve(option.palette);
}

} // namespace

void RevisionListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const auto* model = dynamic_cast<const RevisionTableModel*>(index.model());
    if (!model)
        return;
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const RevisionTableModel::Cell cell = model->cell(index.row(), index.column());
    const QFont& font = cell.isHead ? SubjectHighlighting::headFont() : SubjectHighlighting::commitListFont();
    const QColor color = textColor(option, cell.isReachable);
    QRectF textRect = option.rect;
    // The text sits 4 points above the row's bottom edge, like the one-line fields of the list.
    textRect.adjust(0, 0, 0, -2);

    painter->save();
    painter->setClipRect(option.rect);
    switch (index.column()) {
    case RevisionTableModel::subject: {
        RevisionsDataSource& source = *model->dataSource();
        if (index.row() < source.decoratedCount()) {
            const DecoratedRevision row = source.decoratedRevision(index.row());
            const bool selected = option.state & QStyle::State_Selected;
            const int graphWidth = GraphColumnView::width(row);
            GraphColumnView::paint(*painter, QRect(option.rect.left(), option.rect.top(), graphWidth,
                                                   option.rect.height()),
                                   row, selected);
            const std::vector<ReferenceLabels::Label> labels =
                ReferenceLabels::labels(row, ReferenceLabels::compactBranchLabels());
            const QRectF labelArea(option.rect.left() + graphWidth, option.rect.top(),
                                   option.rect.width() - graphWidth, option.rect.height());
            const auto& contextSearch = source.contextSearch();
            ReferenceLabels::paint(*painter, labelArea, row, labels,
                                   contextSearch ? std::optional<QString>(contextSearch->searchString)
                                                 : std::nullopt);
            textRect.setLeft(labelArea.left() + ReferenceLabels::width(row, labels) + 2);
        }
        textRect.setRight(textRect.right() - 2);
        break;
    }
    case RevisionTableModel::author:
        // The avatar sits at the cell's leading edge, 3 points above its bottom; the name follows it.
        if (cell.author) {
            const int avatarTop = option.rect.top() + option.rect.height() - 3 - authorAvatarSide;
            AvatarManager::shared().paintAvatar(
                *painter, QRect(option.rect.left(), avatarTop, authorAvatarSide, authorAvatarSide),
                *cell.author);
        }
        textRect.setLeft(option.rect.left() + authorTextIndent);
        textRect.setRight(textRect.right() - 2);
        break;
    case RevisionTableModel::sha:
        textRect.adjust(2, 0, -2, 0);
        break;
    case RevisionTableModel::date:
        textRect.adjust(2, 0, -(4 + searchMatchBarWidth), 0);
        if (cell.isSearchMatch)
            painter->fillRect(QRect(option.rect.right() - searchMatchBarWidth + 1, option.rect.top(),
                                    searchMatchBarWidth, option.rect.height()),
                              Theme::shared().revisionSearchHighlightingBackgroundColor.resolve(option.palette));
        break;
    default:
        break;
    }
    const AttributedString text = cell.attributedText ? *cell.attributedText : AttributedString(cell.text);
    text.draw(*painter, textRect, font, color, Qt::AlignLeft, Qt::ElideRight);
    painter->restore();
}

QSize RevisionListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), RevisionTableView::rowHeightPoints);
}

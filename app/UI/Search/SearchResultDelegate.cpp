/*
 * Paints one row of the search tab's result list and supplies the search for matching text that
 * its highlights use. The row's item comes from the model, the base class draws the background,
 * and then either the file layout or the commit layout follows. Both layouts work on one shrinking
 * rectangle: each piece is drawn at an edge and that edge is moved inwards, so the order of the
 * drawing steps is also the layout.
 */
#include "UI/Search/SearchResultDelegate.h"

#include <QFileInfo>
#include <QPainter>

#include "Controls/FileTypeIconService.h"
#include "Platform/NamedImage.h"
#include "Services/Hosting/AvatarManager.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"
#include "UI/Search/SearchResultModel.h"

namespace {

constexpr int kPadding = 4;
constexpr int kIconSize = 16;

} // namespace

SearchResultDelegate::SearchResultDelegate(HighlightsSubjects highlightsSubjects, QObject* parent)
    : DarkVibrancyAwareTableRowView(parent)
    , highlightsSubjects_(std::move(highlightsSubjects)) {}

std::vector<std::pair<qsizetype, qsizetype>> SearchResultDelegate::matchRanges(const QString& text,
                                                                               const QString& searchString) {
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    // An empty search string would match at each position and advance the loop by nothing, so it
    // would not end.
    if (searchString.isEmpty())
        return ranges;
    qsizetype from = 0;
    while ((from = text.indexOf(searchString, from, Qt::CaseInsensitive)) >= 0) {
        ranges.emplace_back(from, searchString.size());
        // Going on behind the whole match keeps the ranges apart: "aa" in "aaa" gives (0, 2) only.
        from += searchString.size();
    }
    return ranges;
}

// The width is the base class's; the height is fixed, which the tree's uniform row heights rely
// on.
QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const SearchResultItem* item = SearchResultModel::item(index);
    // This return comes before the painter is saved, so it needs no restore; the later ones do.
    if (!item)
        return;
    paintRowBackground(painter, option, index);

    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor textColor = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary =
        selected ? textColor : Theme::shared().secondaryLabelColor.resolve(option.palette);
    QRect area = option.rect.adjusted(kPadding, 0, -kPadding, 0);
    const QFontMetrics metrics(option.font);

    if (const auto& file = item->changedFile) {
        const QIcon status = NamedImage::image(statusImageName(file->indexStatus()));
        status.paint(painter, QRect(area.left(), area.center().y() - kIconSize / 2, kIconSize, kIconSize));
        // With the row starting at x = 0, the status icon is at 4, the type icon at 24 and the
        // path at 44.
        area.setLeft(area.left() + kIconSize + kPadding);
        const QIcon type = file->isSubmodule()
                               ? FileTypeIconService::shared().submoduleIcon()
                               : FileTypeIconService::shared().icon(QFileInfo(file->path()).suffix());
        type.paint(painter, QRect(area.left(), area.center().y() - kIconSize / 2, kIconSize, kIconSize));
        area.setLeft(area.left() + kIconSize + kPadding);
        painter->setPen(textColor);
        // Cutting in the middle keeps the start of the path and the file name at its end readable.
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(file->path(), Qt::ElideMiddle, area.width()));
        painter->restore();
        return;
    }

    // A line over a commit that lists files keeps its files apart from the rows of the commit above.
    if (!item->subItems.empty()) {
        // The line uses the full row rectangle, not the padded area.
        painter->setPen(Theme::shared().separatorColor.resolve(option.palette));
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
    }

    const auto& revision = *item->revision->revision();
    const QString date = index.data(SearchResultModel::authorDateRole).toString();
    const int dateWidth = metrics.horizontalAdvance(date);
    painter->setPen(secondary);
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignRight, date);
    // The date takes its room first, so the subject is shortened to what remains instead of
    // running into it.
    area.setRight(area.right() - dateWidth - 2 * kPadding);

    if (const auto& author = revision.header().author) {
        AvatarManager::shared().paintAvatar(
            *painter, QRect(area.left(), area.top() + (area.height() - kIconSize) / 2, kIconSize, kIconSize),
            *author);
    }
    // The avatar's room is taken even without an author, so that the subjects line up.
    area.setLeft(area.left() + kIconSize + kPadding);

    // The matches are looked up in the shortened text, because their positions are measured in
    // what is drawn; a match cut off by the ellipsis gets no highlight.
    const QString subject = metrics.elidedText(revision.header().message, Qt::ElideRight, area.width());
    if (highlightsSubjects_ && highlightsSubjects_()) {
        const QColor highlight =
            Theme::shared().revisionSearchHighlightingBackgroundColor.resolve(option.palette);
        // For "fix" in "Fix prefix" the ranges are (0, 3) and (7, 3); the text before each start
        // gives its left edge. The fills come before the subject, so the letters lie on top of
        // them.
        for (const auto& [start, length] : matchRanges(subject, item->searchString)) {
            const int left = area.left() + metrics.horizontalAdvance(subject.left(start));
            const int width = metrics.horizontalAdvance(subject.mid(start, length));
            painter->fillRect(QRect(left, area.top() + 2, width, area.height() - 4), highlight);
        }
    }
    painter->setPen(textColor);
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, subject);
    painter->restore();
}

/*
 * Lays out and paints the three kinds of history row from the roles stored on the index. The kind,
 * read by rowOf(), decides the height, the parts and the branch taken in paint(). openButtonRect()
 * and areas() hold the geometry of the button, avatar and date, and helpEvent() tests the mouse
 * against the same rectangles. The date's text, though, is placed by paint() itself, so a change
 * to its position has to be made in areas() as well.
 */
#include "UI/Blame/FileHistoryRowDelegate.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QHelpEvent>
#include <QPainter>

#include "Controls/FileTypeIconService.h"
#include "Platform/NamedImage.h"
#include "Services/Hosting/AvatarManager.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

constexpr int kPadding = 6;
constexpr int kIcon = 16;

// An index without the role reads as 0, which is Row::commit.
FileHistoryRowDelegate::Row rowOf(const QModelIndex& index) {
    return static_cast<FileHistoryRowDelegate::Row>(index.data(FileHistoryRowDelegate::rowRole).toInt());
}

void paintIcon(QPainter& painter, const QIcon& icon, int left, int centreY) {
    icon.paint(&painter, QRect(left, centreY - kIcon / 2, kIcon, kIcon));
}

} // namespace

QRect FileHistoryRowDelegate::openButtonRect(const QRect& rowRect, Row row) {
    if (row == Row::file)
        return {};
    // At the right end: of the only line of a folder's commit, of the last line of the others.
    const int centreY = row == Row::folderCommit ? rowRect.center().y() : rowRect.bottom() - 4 - kIcon / 2;
    return QRect(rowRect.right() - kPadding - kIcon + 1, centreY - kIcon / 2, kIcon, kIcon);
}

FileHistoryRowDelegate::Areas FileHistoryRowDelegate::areas(const QStyleOptionViewItem& option,
                                                            const QModelIndex& index) {
    const Row row = rowOf(index);
    // A file row has no avatar or date, and its empty rectangles contain no point, so no part's
    // tooltip is found there.
    if (row == Row::file)
        return {};
    // The date is measured with the option's font, as in paint(), so that the tooltip's area is as
    // wide as the painted text.
    const QFontMetrics metrics(option.font);
    const QString date = index.data(dateRole).toString();
    const QRect area = option.rect.adjusted(kPadding, 0, -kPadding, 0);
    const int dateWidth = metrics.horizontalAdvance(date);
    if (row == Row::folderCommit) {
        // The date ends where the button's room begins.
        const int dateRight = area.right() - kIcon - kPadding;
        return {QRect(area.left(), area.center().y() - 7, 14, 14),
                QRect(dateRight - dateWidth + 1, area.top(), dateWidth, area.height())};
    }
    const int top = option.rect.top() + 4;
    // Four pixels stay free above and below, and the rest is shared by three lines: (60 - 8) / 3
    // gives 17 each. paint() computes the same top and line height, and both places must change
    // together.
    const int lineHeight = (option.rect.height() - 8) / 3;
    return {QRect(area.left(), top + 2, 32, 32),
            QRect(area.right() - dateWidth + 1, top, dateWidth, lineHeight)};
}

// When the highlighter gives nothing, the subject is used without attributes.
AttributedString FileHistoryRowDelegate::subjectText(const QModelIndex& index) {
    const QString subject = index.data(Qt::DisplayRole).toString();
    return SubjectHighlighting::highlightedSubject(subject, std::nullopt, index.data(hasBodyRole).toBool())
        .value_or(AttributedString(subject));
}

QSize FileHistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Only the width comes from the base class. The height is fixed by the kind of row, and a file
    // row is as high as the folder's commit above it.
    const int height = rowOf(index) == Row::commit ? commitRowHeight : folderRowHeight;
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height);
}

void FileHistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    paintRowBackground(painter, option, index);

    // Saved after the background and restored at the end, so that the pens set here do not reach
    // the next row's painting.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row the secondary texts take the highlighted colour too, as the palette's
    // usual secondary colour is meant for the normal background.
    const QColor secondary = selected ? text : Theme::shared().secondaryLabelColor.resolve(option.palette);
    const QFontMetrics metrics(option.font);
    QRect area = option.rect.adjusted(kPadding, 0, -kPadding, 0);
    const Row row = rowOf(index);
    const QString date = index.data(dateRole).toString();
    const UserIdentity author(index.data(authorNameRole).toString(), index.data(authorEmailRole).toString());
    // A stored number that is no known change type gives an empty icon, which paints nothing while
    // its space stays reserved.
    const auto changeIcon = [&] {
        const auto type = ChangedFile::changeTypeFromRawValue(index.data(changeTypeRole).toInt());
        return type ? NamedImage::image(statusImageName(*type)) : QIcon();
    };

    if (row == Row::file) {
        const QString path = index.data(pathRole).toString();
        paintIcon(*painter, changeIcon(), area.left(), area.center().y());
        // Moving the left edge narrows the area, so each part is placed in what its predecessors
        // left. For a row starting at 0 the icons begin at 6 and 26 and the path at 46.
        area.setLeft(area.left() + kIcon + 4);
        const QIcon type = index.data(submoduleRole).toBool()
                               ? FileTypeIconService::shared().submoduleIcon()
                               : FileTypeIconService::shared().icon(QFileInfo(path).suffix());
        paintIcon(*painter, type, area.left(), area.center().y());
        area.setLeft(area.left() + kIcon + 4);
        painter->setPen(text);
        // Eliding in the middle keeps the start of the path and the file name at its end.
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(path, Qt::ElideMiddle, area.width()));
    } else if (row == Row::folderCommit) {
        AvatarManager::shared().paintAvatar(*painter, areas(option, index).avatar, author);
        area.setLeft(area.left() + 14 + kPadding);
        NamedImage::image(QStringLiteral("OpenInWindowIcon"))
            .paint(painter, openButtonRect(option.rect, row));
        // Takes the button's room off the right end before the date is aligned there; areas()
        // subtracts the same amount.
        area.setRight(area.right() - kIcon - kPadding);
        // The width includes a padding, which becomes the gap between the end of the subject and
        // the date.
        const int dateWidth = metrics.horizontalAdvance(date) + kPadding;
        painter->setPen(secondary);
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignRight, date);
        subjectText(index).draw(*painter, area.adjusted(0, 0, -dateWidth, 0), option.font, text,
                                Qt::AlignLeft, Qt::ElideRight);
    } else {
        // Three lines beside a 32-pixel avatar: subject and date, author and id, change and path.
        const int top = option.rect.top() + 4;
        const int lineHeight = (option.rect.height() - 8) / 3;
        AvatarManager::shared().paintAvatar(*painter, areas(option, index).avatar, author);
        area.setLeft(area.left() + 32 + kPadding);
        const QRect first(area.left(), top, area.width(), lineHeight);
        const QRect second = first.translated(0, lineHeight);
        const QRect third = second.translated(0, lineHeight);
        const int dateWidth = metrics.horizontalAdvance(date) + kPadding;
        painter->setPen(secondary);
        painter->drawText(first, Qt::AlignVCenter | Qt::AlignRight, date);
        subjectText(index).draw(*painter, first.adjusted(0, 0, -dateWidth, 0), option.font, text,
                                Qt::AlignLeft, Qt::ElideRight);
        painter->setPen(secondary);
        const QString shortSha = index.data(shortShaRole).toString();
        // The id is measured first, because the author's name may use only what is left of the
        // line beside it.
        const int shaWidth = metrics.horizontalAdvance(shortSha) + kPadding;
        painter->drawText(second, Qt::AlignVCenter | Qt::AlignRight, shortSha);
        painter->drawText(second.adjusted(0, 0, -shaWidth, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(author.name(), Qt::ElideRight, second.width() - shaWidth));
        paintIcon(*painter, changeIcon(), third.left(), third.center().y());
        NamedImage::image(QStringLiteral("OpenInWindowIcon"))
            .paint(painter, openButtonRect(option.rect, row));
        // Leaves out the change icon with its gap of 4 on the left, and the button with its
        // padding on the right, so that a long path is elided before it reaches the button.
        const QRect pathArea = third.adjusted(kIcon + 4, 0, -(kIcon + kPadding), 0);
        painter->drawText(
            pathArea, Qt::AlignVCenter | Qt::AlignLeft,
            metrics.elidedText(index.data(pathRole).toString(), Qt::ElideMiddle, pathArea.width()));
    }
    painter->restore();
}

bool FileHistoryRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                       const QStyleOptionViewItem& option, const QModelIndex& index) {
    return showPartToolTip(event, view, option, index, [&](const QPoint& point) {
        // The rectangles are worked out from the option on each request, so they follow the
        // current column width and font. Outside the three parts the text is empty.
        const Areas parts = areas(option, index);
        if (openButtonRect(option.rect, rowOf(index)).contains(point))
            return index.data(openToolTipRole).toString();
        if (parts.date.contains(point))
            return index.data(dateToolTipRole).toString();
        if (parts.avatar.contains(point))
            return index.data(Qt::ToolTipRole).toString();
        return QString();
    });
}

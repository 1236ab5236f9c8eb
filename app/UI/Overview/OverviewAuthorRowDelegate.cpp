/*
 * Draws one author's row from the model's roles: avatar, name and last commit date above, a share
 * bar and the commit count below. The rectangles come from areas, which both paint and helpEvent
 * call, so a tooltip belongs to the part drawn at that place. Nothing is kept between calls; the
 * layout is computed anew from the option and the index.
 */
#include "UI/Overview/OverviewAuthorRowDelegate.h"

#include <algorithm>

#include <QPainter>

#include "Models/UserIdentity.h"
#include "Services/Hosting/AvatarManager.h"
#include "Services/Theme.h"

namespace {

QFont sized(const QFont& base, double pointSize) {
    QFont font = base;
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace

OverviewAuthorRowDelegate::Areas OverviewAuthorRowDelegate::areas(const QStyleOptionViewItem& option,
                                                                  const QModelIndex& index) {
    // Two lines of 15 pixels: the name's, and the bar's with the count.
    const QRect row = option.rect.adjusted(0, 0, -2, 0);
    const QRect top(row.left(), row.top(), row.width(), 15);
    const QRect bottom(row.left(), top.bottom() + 1, row.width(), row.bottom() - top.bottom());
    const QString date = index.data(dateRole).toString();
    // Measured at the size paint uses for the date (11); the two must change together, or the text
    // no longer fits its rectangle.
    const int dateWidth = QFontMetrics(sized(option.font, 11)).horizontalAdvance(date);
    const QRect dateRect(top.right() - dateWidth + 1, top.top(), dateWidth, top.height());
    const QRect avatar(top.left(), top.top(), 16, 16);
    // QRect::right() is left + width - 1. In a row 200 wide from 0 with a date of 60, the date
    // starts at 140, the avatar ends at 15 and the name covers 22 to 133, with 6 pixels free on
    // both sides. In a narrow row the width stops at 0.
    const QRect name(avatar.right() + 7, top.top(), std::max(0, dateRect.left() - 6 - avatar.right() - 7),
                     top.height());
    const QRect count(bottom.right() - countWidth + 1, bottom.top(), countWidth, bottom.height());
    const QRect bar(bottom.left(), bottom.center().y() - 1, std::max(0, count.left() - 6 - bottom.left()), 4);
    return {avatar, name, dateRect, bar, count};
}

// The width is rounded to the nearest pixel: 3 of 4 on a bar of 154 gives 115.5, so 116. A count
// above all fills the bar, and an all of 0 leaves it empty.
QRect OverviewAuthorRowDelegate::filledBar(const QRect& bar, int count, int all) {
    const double share = all > 0 ? std::clamp(double(count) / all, 0.0, 1.0) : 0.0;
    return QRect(bar.left(), bar.top(), int(bar.width() * share + 0.5), bar.height());
}

QSize OverviewAuthorRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), rowHeight);
}

void OverviewAuthorRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    paintRowBackground(painter, option, index);
    // The view may paint further rows with the same painter, so the font, pen, brush and
    // antialiasing set below must not leak out.
    painter->save();
    const Areas parts = areas(option, index);
    const QString name = index.data(Qt::DisplayRole).toString();
    AvatarManager::shared().paintAvatar(*painter, parts.avatar,
                                        UserIdentity(name, index.data(authorEmailRole).toString()));
    const QColor text = option.palette.color(QPalette::Text);
    const QColor secondary = Theme::shared().secondaryLabelColor.resolve(option.palette);
    const QFont nameFont = sized(option.font, 12);
    painter->setFont(nameFont);
    painter->setPen(text);
    painter->drawText(parts.name, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, parts.name.width()));
    painter->setFont(sized(option.font, 11));
    painter->setPen(secondary);
    painter->drawText(parts.date, Qt::AlignVCenter | Qt::AlignRight, index.data(dateRole).toString());
    painter->setPen(text);
    const int count = index.data(commitsCountRole).toInt();
    painter->drawText(parts.count, Qt::AlignCenter, QString::number(count));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option.palette.color(QPalette::Midlight));
    // The whole bar goes first as the track, since the filled part is drawn over it.
    painter->drawRoundedRect(parts.bar, 2, 2);
    painter->setBrush(option.palette.color(QPalette::Highlight));
    painter->drawRoundedRect(filledBar(parts.bar, count, index.data(allCommitsCountRole).toInt()), 2, 2);
    painter->restore();
}

bool OverviewAuthorRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                          const QStyleOptionViewItem& option, const QModelIndex& index) {
    // The name, the bar and the gaps yield an empty string.
    return showPartToolTip(event, view, option, index, [&](const QPoint& point) {
        const Areas parts = areas(option, index);
        if (parts.avatar.contains(point))
            return index.data(Qt::DisplayRole).toString() + QStringLiteral(" <") +
                   index.data(authorEmailRole).toString() + QStringLiteral(">");
        if (parts.date.contains(point))
            return QStringLiteral("Last commit date");
        if (parts.count.contains(point))
            return QStringLiteral("Commits count");
        return QString();
    });
}

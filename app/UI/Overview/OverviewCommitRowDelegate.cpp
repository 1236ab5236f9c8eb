/*
 * Lays out and paints one commit row from the roles of its index, and answers tooltip requests for
 * it. Painting and tooltips both go through areas() and subjectText(), so the tooltip tests the
 * same rectangles and text that were drawn. Nothing is kept between calls; the roles are read
 * again each time.
 */
#include "UI/Overview/OverviewCommitRowDelegate.h"

#include <QPainter>

#include "Models/UserIdentity.h"
#include "Services/Hosting/AvatarManager.h"
#include "Services/Theme.h"
#include "UI/RevisionList/SubjectHighlighting.h"

QFont OverviewCommitRowDelegate::subjectFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(12);
    return font;
}

// areas() measures the date in this font and paint() draws it in the same one; with two different
// fonts the reserved width would not fit the text.
QFont OverviewCommitRowDelegate::dateFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(11);
    return font;
}

OverviewCommitRowDelegate::Areas OverviewCommitRowDelegate::areas(const QStyleOptionViewItem& option,
                                                                  const QModelIndex& index) {
    // QRect::bottom() and right() are the last pixel inside, hence the + 1 terms below: in a row
    // at 0 that is 22 high, bottom() is 21 and the avatar covers 3 to 18.
    const QRect row = option.rect;
    // The avatar's bottom 3 pixels above the row's, the texts' 4.
    const QRect avatar(row.left(), row.bottom() - 3 - avatarSide + 1, avatarSide, avatarSide);
    const QRect line(row.left(), row.top(), row.width(), row.height() - 4);
    const QString date = index.data(dateRole).toString();
    const int dateWidth = date.isEmpty() ? 0 : QFontMetrics(dateFont(option.font)).horizontalAdvance(date);
    // In a row 300 wide from 0, a date 80 wide starts at 299 - 80 + 1 = 220, and the subject gets
    // 220 - 2 - 20 = 198 pixels from 20 on. An empty date has width 0 and leaves its space to the
    // subject.
    const QRect dateRect(line.right() - dateWidth + 1, line.top(), dateWidth, line.height());
    const int subjectLeft = row.left() + 20;
    const QRect subject(subjectLeft, line.top(), std::max(0, dateRect.left() - 2 - subjectLeft),
                        line.height());
    return {avatar, subject, dateRect};
}

AttributedString OverviewCommitRowDelegate::subjectText(const QModelIndex& index) {
    const QString subject = index.data(Qt::DisplayRole).toString();
    return SubjectHighlighting::highlightedSubject(subject, std::nullopt, index.data(hasBodyRole).toBool())
        .value_or(AttributedString(subject));
}

QSize OverviewCommitRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), rowHeight);
}

void OverviewCommitRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    paintRowBackground(painter, option, index);
    // With OverviewCommitsModel this read is also what asks for a missing page; its dataChanged
    // brings the row back here later. Returning before save() keeps save() and restore() paired.
    if (index.data(Qt::DisplayRole).isNull())
        return;
    painter->save();
    const Areas parts = areas(option, index);
    if (index.data(hasAuthorRole).toBool()) {
        AvatarManager::shared().paintAvatar(
            *painter, parts.avatar,
            UserIdentity(index.data(authorNameRole).toString(), index.data(authorEmailRole).toString()));
    }
    const QColor text = option.palette.color(QPalette::Text);
    subjectText(index).draw(*painter, parts.subject, subjectFont(option.font), text, Qt::AlignLeft,
                            Qt::ElideRight);
    painter->setFont(dateFont(option.font));
    painter->setPen(Theme::shared().secondaryLabelColor.resolve(option.palette));
    painter->drawText(parts.date, Qt::AlignVCenter | Qt::AlignRight, index.data(dateRole).toString());
    painter->restore();
}

bool OverviewCommitRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                          const QStyleOptionViewItem& option, const QModelIndex& index) {
    return showPartToolTip(event, view, option, index, [&](const QPoint& point) {
        const Areas parts = areas(option, index);
        if (parts.avatar.contains(point))
            return index.data(Qt::ToolTipRole).toString();
        if (parts.subject.contains(point)) {
            // The whole subject, when the row had to cut it short.
            const AttributedString subject = subjectText(index);
            // Measured in the font paint() uses, otherwise the test would not match what was
            // elided.
            if (subject.width(subjectFont(option.font)) > parts.subject.width())
                return subject.string();
        }
        return QString();
    });
}

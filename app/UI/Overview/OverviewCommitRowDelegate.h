#pragma once

// The rows of the overview's commits tab, 22 pixels high and painted from the model's roles: the author's
// 16-pixel avatar, the subject as the commit list shows it (its leading category tag in semibold, a mark
// after a subject whose message has a body) and the author date in the secondary colour at the right end.
// The avatar's tooltip names the author with the e-mail; a subject cut short shows in full in its
// tooltip. A row whose header has not arrived stays blank. Main thread.

#include "Controls/DarkVibrancyAwareTableRowView.h"
#include "Platform/AttributedString.h"

class OverviewCommitRowDelegate : public DarkVibrancyAwareTableRowView {
public:
    enum Role : int {
        authorNameRole = Qt::UserRole + 60,
        authorEmailRole,
        // The author date as text.
        dateRole,
        hasBodyRole,
        hasAuthorRole,
    };
    static constexpr int rowHeight = 22;
    static constexpr int avatarSide = 16;

    using DarkVibrancyAwareTableRowView::DarkVibrancyAwareTableRowView;

    // Where a row shows its parts, in the row's rectangle.
    struct Areas {
        QRect avatar;
        QRect subject;
        QRect date;
    };
    static Areas areas(const QStyleOptionViewItem& option, const QModelIndex& index);
    // The subject of a row as it is painted.
    static AttributedString subjectText(const QModelIndex& index);
    static QFont subjectFont(const QFont& base);
    static QFont dateFont(const QFont& base);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

#pragma once

// The rows of the overview's authors tab, 30 pixels high and painted from the model's roles: on the first
// line the author's avatar, name and the date of the newest commit ("Last commit date" its tooltip); on
// the second a bar of the author's share of all the commits listed and the count ("Commits count").
// Main thread.

#include "Controls/DarkVibrancyAwareTableRowView.h"

class OverviewAuthorRowDelegate : public DarkVibrancyAwareTableRowView {
public:
    enum Role : int {
        // Qt::DisplayRole is the name.
        authorEmailRole = Qt::UserRole + 80,
        // The newest commit's date as text.
        dateRole,
        commitsCountRole,
        // Every listed author's commits together: the bar's full length.
        allCommitsCountRole,
    };
    static constexpr int rowHeight = 30;
    static constexpr int countWidth = 65;

    using DarkVibrancyAwareTableRowView::DarkVibrancyAwareTableRowView;

    struct Areas {
        QRect avatar;
        QRect name;
        QRect date;
        QRect bar;
        QRect count;
    };
    static Areas areas(const QStyleOptionViewItem& option, const QModelIndex& index);
    // The filled part of the bar: the author's share of its length.
    static QRect filledBar(const QRect& bar, int count, int all);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

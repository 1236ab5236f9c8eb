#pragma once

// The row painting that the application's lists (the git point list, the dropdown list and others) name;
// it adds nothing to the standard item painting, and lists that paint their own cells derive from it and
// start from its row background.

#include <functional>

#include <QStyledItemDelegate>

class DarkVibrancyAwareTableRowView : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The row's background as the style draws it (selection, hover, alternate colour), without the
    // item's own text and icon, which the derived list paints itself.
    void paintRowBackground(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const;
    // The help event of a row whose parts have tooltips of their own: for a tooltip over an item, shows the
    // text that partToolTip gives for the event's place in the view, or hides the tooltip and leaves the
    // event to the view when it gives none; any other event as the standard delegate handles it.
    bool showPartToolTip(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                         const QModelIndex& index, const std::function<QString(const QPoint&)>& partToolTip);
};

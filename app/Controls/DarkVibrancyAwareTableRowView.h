#pragma once

// The row painting that the application's lists (the git point list, the dropdown list and others) name;
// it adds nothing to the standard item painting, and lists that paint their own cells derive from it and
// start from its row background.

#include <QStyledItemDelegate>

class DarkVibrancyAwareTableRowView : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The row's background as the style draws it (selection, hover, alternate colour), without the
    // item's own text and icon, which the derived list paints itself.
    void paintRowBackground(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const;
};

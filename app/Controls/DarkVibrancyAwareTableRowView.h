#pragma once

// The row painting that the application's lists (the git point list, the dropdown list and others) name;
// it adds nothing to the standard item painting, and lists that paint their own cells derive from it.

#include <QStyledItemDelegate>

class DarkVibrancyAwareTableRowView : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
};

#include "Controls/DarkVibrancyAwareTableRowView.h"

#include <QApplication>
#include <QStyle>

void DarkVibrancyAwareTableRowView::paintRowBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                                       const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
}

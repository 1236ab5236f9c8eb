/*
 * Offers derived delegates two helpers, one that lets the style draw an emptied item and one that
 * answers tooltip events by position.
 */
#include "Controls/DarkVibrancyAwareTableRowView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

void DarkVibrancyAwareTableRowView::paintRowBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                                       const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    // Fills the copy with the index's data, text and icon included, so the two can be cleared only
    // after this call.
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    // An option without a widget falls back to the application's style.
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
}

bool DarkVibrancyAwareTableRowView::showPartToolTip(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index,
    const std::function<QString(const QPoint&)>& partToolTip) {
    if (!event || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = partToolTip(event->pos());
    if (text.isEmpty()) {
        // Hides the tooltip of a neighbouring part, which could otherwise stay up over a place
        // that has none.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}

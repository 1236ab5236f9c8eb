/*
 * Under the dark theme, fills the exposed area black before the base class paints over it.
 */
#include "Controls/ThemedTabView.h"

#include <QPaintEvent>
#include <QPainter>

#include "Services/Theme.h"

void ThemedTabView::paintEvent(QPaintEvent* event) {
    if (Theme::shared().isDark()) {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::black);
    }
    QTabWidget::paintEvent(event);
}

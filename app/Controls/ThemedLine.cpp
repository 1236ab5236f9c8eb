/*
 * Draws separators in a theme colour resolved at each paint, so nothing is cached here.
 */
#include "Controls/ThemedLine.h"

#include <QPainter>

#include "Services/Theme.h"

ThemedLine::ThemedLine(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThemedLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::shared().separatorColor.resolve(this));
}

VerticalThemedLine::VerticalThemedLine(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void VerticalThemedLine::paintEvent(QPaintEvent*) {
    // Half-pixel insets keep the ends on pixel centres: at width 1, x runs from 0.5 to 0.5,
    // upright; at width 3, from 0.5 to 2.5.
    QPainter painter(this);
    painter.setPen(QPen(Theme::shared().separatorColor.resolve(this), 1, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QLineF(0.5, height(), width() - 0.5, 0));
}

#include "Controls/AttributedLabel.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

AttributedLabel::AttributedLabel(QWidget* parent)
    : QWidget(parent)
    , textColor_(palette().color(QPalette::WindowText)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void AttributedLabel::setAttributedStringValue(const AttributedText& text) {
    text_ = text;
    updateToolTip();
    updateGeometry();
    update();
}

void AttributedLabel::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

bool AttributedLabel::isTruncated() const {
    return text_.isTruncated(font(), width());
}

QSize AttributedLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_.string))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize AttributedLabel::minimumSizeHint() const {
    return QSize(0, sizeHint().height());
}

void AttributedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    text_.draw(painter, QRectF(rect()), font(), textColor_);
}

void AttributedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateToolTip();
}

void AttributedLabel::updateToolTip() {
    setToolTip(isTruncated() ? text_.string : QString());
}

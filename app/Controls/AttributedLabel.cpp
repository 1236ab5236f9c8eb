#include "Controls/AttributedLabel.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "Utils/LineBreaks.h"

AttributedLabel::AttributedLabel(QWidget* parent)
    : QWidget(parent)
    , textColor_(palette().color(QPalette::WindowText)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void AttributedLabel::setAttributedStringValue(const AttributedString& text) {
    text_ = text;
    updateToolTip();
    updateGeometry();
    update();
}

void AttributedLabel::setAttributedStringValue(const AttributedText& text) {
    setAttributedStringValue(text.toAttributedString());
}

void AttributedLabel::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

bool AttributedLabel::isTruncated() const {
    // Only the first line is drawn.
    return Strings::indexOfLineBreak(text_.string()) >= 0 || text_.width(font()) > width();
}

QSize AttributedLabel::sizeHint() const {
    return QSize(static_cast<int>(std::ceil(text_.width(font()))),
                 static_cast<int>(std::ceil(QFontMetricsF(font()).height())));
}

QSize AttributedLabel::minimumSizeHint() const {
    return QSize(0, sizeHint().height());
}

void AttributedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    text_.draw(painter, QRectF(rect()), font(), textColor_, Qt::AlignLeft, Qt::ElideRight);
}

void AttributedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateToolTip();
}

void AttributedLabel::updateToolTip() {
    setToolTip(isTruncated() ? text_.string() : QString());
}

#include "Controls/BadgeLabel.h"

#include <cmath>

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont systemFont(int pixelSize) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

BadgeLabel::BadgeLabel(QWidget* parent)
    : QWidget(parent)
    , fontAttributes_{QColor(Qt::white), systemFont(13)} {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BadgeLabel::setFontAttributes(const FontAttributes& attributes) {
    fontAttributes_ = attributes;
    updateGeometry();
    update();
}

void BadgeLabel::setBackgroundColor(const QColor& color) {
    backgroundColor_ = color;
    update();
}

void BadgeLabel::setStringValue(const QString& text) {
    stringValue_ = text;
    updateGeometry();
    update();
}

void BadgeLabel::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    updateGeometry();
    update();
}

QSizeF BadgeLabel::intrinsicContentSize() const {
    const QSizeF text = QFontMetricsF(fontAttributes_.font).size(Qt::TextSingleLine, stringValue_);
    return QSizeF(text.width() + 2 + 6 + 2 * cornerRadius_, text.height());
}

QSize BadgeLabel::sizeHint() const {
    const QSizeF size = intrinsicContentSize();
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

void BadgeLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_, cornerRadius_);
    painter.fillPath(path, backgroundColor_);
    const double inset = cornerRadius_ + 3;
    painter.setFont(fontAttributes_.font);
    painter.setPen(fontAttributes_.foregroundColor);
    painter.drawText(QRectF(rect()).adjusted(inset, 0, -inset, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     stringValue_);
}

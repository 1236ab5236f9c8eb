/*
 * Paints the icon over the finished QLineEdit, at a fixed place that does not follow the field's
 * size.
 */
#include "Controls/TextFieldWithIcon.h"

#include <QPainter>

#include "Extensions/Cocoa/ThemeTextColor.h"
#include "Services/Theme.h"

TextFieldWithIcon::TextFieldWithIcon(QWidget* parent)
    : QLineEdit(parent) {
    followThemeColor(this, Theme::shared().textFieldTextColor);
}

void TextFieldWithIcon::setImage(const QIcon& image) {
    image_ = image;
    update();
}

void TextFieldWithIcon::paintEvent(QPaintEvent* event) {
    // The base class paints first; its background would otherwise cover the icon.
    QLineEdit::paintEvent(event);
    if (image_.isNull())
        return;
    QPainter painter(this);
    image_.paint(&painter, kImageRect);
}

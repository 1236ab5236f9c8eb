/*
 * Paints four plain containers straight from their paint events. Each colour is worked out again
 * on every paint, from the widget's palette or from a named theme colour, so a change of
 * appearance needs just a repaint and no colour has to be stored or refreshed. TextFieldContainer
 * takes its fill from ThemedView's static helper, which keeps both on the same control background.
 */
#include "Controls/ThemedView.h"

#include <QPainter>
#include <QPainterPath>

#include "Platform/DesktopAppearance.h"
#include "Services/Theme.h"

ThemedView::ThemedView(QWidget* parent)
    : QWidget(parent) {}

QColor ThemedView::controlBackgroundColor(const QPalette& palette) {
    // The Active group is named outright, so the colour stays the same while the window is
    // inactive or the widget disabled.
    return palette.color(QPalette::Active, QPalette::Base);
}

QColor ThemedView::underPageBackgroundColor(const QPalette& palette) {
    // backgroundColor() asks for this colour only with a dark palette, so the lighter grey comes
    // back only from a direct call.
    return DesktopAppearance::isDark(palette) ? QColor(0x28, 0x28, 0x28) : QColor(0x96, 0x96, 0x96);
}

QColor ThemedView::backgroundColor() const {
    return DesktopAppearance::isDark(palette()) ? underPageBackgroundColor(palette())
                                                : controlBackgroundColor(palette());
}

void ThemedView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
}

HeaderView::HeaderView(QWidget* parent)
    : QWidget(parent) {}

QColor HeaderView::backgroundColor() const {
    // The name is looked up once for all header views; resolving it stays per widget and per
    // paint.
    static const ThemeColor color = ThemeColor::named(QStringLiteral("HeaderBackgroundColor"));
    return color.resolve(this);
}

void HeaderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
}

BorderedView::BorderedView(QWidget* parent)
    : QWidget(parent) {}

std::optional<QColor> BorderedView::borderColor() const {
    const std::optional<ThemeColor::Pair> values =
        ThemeColor::namedColor(QStringLiteral("ControlBorderColor"));
    if (!values)
        return std::nullopt;
    return DesktopAppearance::isDark(palette()) ? values->dark : values->light;
}

void BorderedView::paintEvent(QPaintEvent*) {
    const std::optional<QColor> color = borderColor();
    if (!color)
        return;
    QPainter painter(this);
    painter.setPen(QPen(*color, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen of width 1 is centred on its path, so the half-pixel inset keeps the whole line inside
    // the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

TextFieldContainer::TextFieldContainer(QWidget* parent)
    : QWidget(parent) {}

void TextFieldContainer::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
}

void TextFieldContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_, cornerRadius_);
    // The fill comes first, otherwise it would cover the inner half of the border.
    painter.fillPath(path, ThemedView::controlBackgroundColor(palette()));
    painter.setPen(QPen(Theme::shared().separatorColor.resolve(this), 1));
    painter.drawPath(path);
}

/*
 * Paints a tool button entirely by itself: rounded highlight, icon, then title. Enter and leave
 * events, or a direct call, set the hover flag, and each change of hover or background style
 * schedules a repaint. The paint step asks for the current title attributes, which are worked out
 * afresh from the flag, the checked state, the style and the theme.
 */
#include "Controls/ThemedRecessedPopUpButtonCell.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "Services/Theme.h"

ThemedRecessedPopUpButtonCell::ThemedRecessedPopUpButtonCell(QWidget* parent)
    : QToolButton(parent) {
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setAttribute(Qt::WA_Hover);
}

void ThemedRecessedPopUpButtonCell::setMouseOver(bool mouseOver) {
    mouseOver_ = mouseOver;
    update();
}

void ThemedRecessedPopUpButtonCell::setBackgroundStyle(BackgroundStyle style) {
    backgroundStyle_ = style;
    update();
}

QColor ThemedRecessedPopUpButtonCell::textColor() const {
    const Theme& theme = Theme::shared();
    return backgroundStyle_ == BackgroundStyle::emphasized
               ? theme.tableViewSelectedTextColor.resolve(this)
               : theme.recessedButtonHoveredTextColor.resolve(this);
}

ThemedRecessedPopUpButtonCell::TitleAttributes ThemedRecessedPopUpButtonCell::normalTitleAttributes() const {
    QFont titleFont = font();
    // WA_SetFont marks a font set on this very button; without one, the inherited font is passed
    // over for the application's.
    if (!testAttribute(Qt::WA_SetFont)) {
        titleFont = QApplication::font();
        titleFont.setPixelSize(13);
        titleFont.setWeight(QFont::Medium);
    }
    return TitleAttributes{Qt::AlignHCenter | Qt::AlignVCenter, titleFont, textColor()};
}

ThemedRecessedPopUpButtonCell::TitleAttributes ThemedRecessedPopUpButtonCell::hoveredTitleAttributes() const {
    TitleAttributes attributes = normalTitleAttributes();
    attributes.color = Theme::shared().recessedButtonHoveredTextColor.resolve(this);
    return attributes;
}

ThemedRecessedPopUpButtonCell::TitleAttributes ThemedRecessedPopUpButtonCell::currentTitleAttributes() const {
    // A checked button keeps its normal title under the mouse, so on an emphasized background it
    // stays in the selected-text colour.
    return mouseOver_ && !isChecked() ? hoveredTitleAttributes() : normalTitleAttributes();
}

void ThemedRecessedPopUpButtonCell::enterEvent(QEnterEvent* event) {
    QToolButton::enterEvent(event);
    setMouseOver(true);
}

void ThemedRecessedPopUpButtonCell::leaveEvent(QEvent* event) {
    QToolButton::leaveEvent(event);
    setMouseOver(false);
}

void ThemedRecessedPopUpButtonCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    // A button pressed or checked without hover gets the plain recessed colour; hover wins when
    // both apply. The half-pixel inset keeps the antialiased edge inside the widget.
    if (mouseOver_ || isChecked() || isDown()) {
        const Theme& theme = Theme::shared();
        QPainterPath bezel;
        bezel.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.fillPath(
            bezel, (mouseOver_ ? theme.recessedButtonHoveredColor : theme.recessedButtonColor).resolve(this));
    }
    if (!icon().isNull())
        icon().paint(&painter, QRect(0, 0, height() - 2, height() - 2));
    const TitleAttributes attributes = currentTitleAttributes();
    painter.setFont(attributes.font);
    painter.setPen(attributes.color);
    // Moving only the left edge shifts the centre by half as much: in a button 100 wide the title
    // centres at 56, not 50, and one pixel lower.
    painter.drawText(frame.adjusted(12, 1, 0, 1), static_cast<int>(attributes.alignment), text());
}

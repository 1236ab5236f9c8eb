/*
 * Lays a narrow menu button over the right edge of a tool button and paints it by hand. The
 * constructor creates the child and each resize puts it back against the edge, while a press on it
 * opens its own menu instead of triggering the outer button.
 */
#include "Controls/DropdownButton.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "Services/ThemeColor.h"

DropdownButton::PopUpButton::PopUpButton(QWidget* parent)
    : QToolButton(parent)
    , triangleImage_(NamedImage::image(Theme::shared().resourceTriangleDown)) {
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    // InstantPopup needs a menu at the first press, so an empty one is set here. The button owns
    // it as its parent, since setMenu() takes no ownership.
    setMenu(new QMenu(this));
    setFocusPolicy(Qt::NoFocus);
}

void DropdownButton::PopUpButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The triangle below stands for the menu; the style's own arrow is left out.
    option.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup);
    option.text.clear();
    // Without text and icon the style paints just the button's background and its hover or pressed
    // look.
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    static const ThemeColor separator = ThemeColor::named(QStringLiteral("ToolbarButtonSeparatorColor"));
    painter.setPen(QPen(separator.resolve(this), 1));
    painter.drawLine(QLineF(0.5, height() - 3, 0.5, 3));
    if (!triangleImage_.isNull())
        triangleImage_.paint(&painter, QRect(0, height() - 3 - 16, 16, 16));
}

DropdownButton::DropdownButton(QWidget* parent)
    : QToolButton(parent) {
    setupDropdownButton();
}

void DropdownButton::setupDropdownButton() {
    auto* button = new PopUpButton(this);
    button->setGeometry(width() - kDropdownWidth, 0, kDropdownWidth, height());
    dropdownButton_ = button;
}

void DropdownButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    if (dropdownButton_)
        dropdownButton_->setGeometry(width() - kDropdownWidth, 0, kDropdownWidth, height());
}

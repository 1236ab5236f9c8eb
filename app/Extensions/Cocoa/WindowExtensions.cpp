/*
 * Sets a window's dark palette, and resizes a window by working out a target rectangle from its
 * current geometry.
 */
#include "Extensions/Cocoa/WindowExtensions.h"

#include <QPropertyAnimation>
#include <QWidget>

#include "Platform/DesktopAppearance.h"
#include "Services/Theme.h"

void applyThemeAppearance(QWidget* window) {
    if (window && Theme::shared().isDark())
        window->setPalette(DesktopAppearance::darkPalette());
}

void resizeWindow(QWidget* window, int width, int height, bool animate) {
    if (!window)
        return;
    const QRect current = window->geometry();
    const int heightChange = current.height() - height;
    // From 800 by 600 at (100, 50) to 500 by 400: x becomes 400, keeping the right edge at 900,
    // and y becomes 150, keeping the centre at 350.
    const QRect target(current.x() + (current.width() - width), current.y() + heightChange / 2, width,
                       height);
    if (animate && window->isVisible()) {
        auto* animation = new QPropertyAnimation(window, "geometry", window);
        animation->setDuration(250);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setEndValue(target);
        // With no start value set, the glide begins at the current geometry.
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        window->setGeometry(target);
    }
    window->update();
}

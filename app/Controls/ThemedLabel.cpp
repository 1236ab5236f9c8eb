/*
 * Sets a label's text colour as the WindowText role of its own palette, at construction and on
 * each application palette change.
 */
#include "Controls/ThemedLabel.h"

#include <QEvent>

#include "Services/Theme.h"

ThemedLabel::ThemedLabel(const QString& text, QWidget* parent)
    : ThemedLabel(text, parent, Theme::shared().labelColor) {}

// The label keeps only a reference to color, so that object must outlive it.
ThemedLabel::ThemedLabel(const QString& text, QWidget* parent, const ThemeColor& color)
    : QLabel(text, parent)
    , color_(color) {
    applyColor();
}

void ThemedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColor();
}

void ThemedLabel::applyColor() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color_.color());
    setPalette(palette);
}

SecondaryThemedLabel::SecondaryThemedLabel(const QString& text, QWidget* parent)
    : ThemedLabel(text, parent, Theme::shared().secondaryLabelColor) {}

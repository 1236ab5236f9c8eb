#pragma once

// Labels in the theme's primary or secondary label colour. The colour is taken when the label is made and
// again whenever the application's palette changes (light and dark appearance).

#include <QLabel>

#include "Services/ThemeColor.h"

class ThemedLabel : public QLabel {
public:
    explicit ThemedLabel(const QString& text = QString(), QWidget* parent = nullptr);

protected:
    ThemedLabel(const QString& text, QWidget* parent, const ThemeColor& color);
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    const ThemeColor& color_;
};

class SecondaryThemedLabel : public ThemedLabel {
public:
    explicit SecondaryThemedLabel(const QString& text = QString(), QWidget* parent = nullptr);
};

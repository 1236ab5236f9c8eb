#pragma once

// Separator lines in the theme's separator colour.

#include <QWidget>

// A horizontal line along the bottom edge: one pixel high, however tall the view is.
class ThemedLine : public QWidget {
public:
    explicit ThemedLine(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(0, 1); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A one-pixel line from the bottom-left to the top-right corner: a vertical line in a view one pixel wide.
class VerticalThemedLine : public QWidget {
public:
    explicit VerticalThemedLine(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(1, 0); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

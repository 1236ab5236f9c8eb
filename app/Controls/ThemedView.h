#pragma once

// Plain container views with the application's look: each changes one thing of a plain widget (its
// background, a border, rounded corners) and follows the light or dark palette it is drawn with.

#include <optional>

#include <QColor>
#include <QPalette>
#include <QWidget>

// The background of controls (light) or of the area under the content (dark).
class ThemedView : public QWidget {
public:
    explicit ThemedView(QWidget* parent = nullptr);

    QColor backgroundColor() const;
    // The two platform colours it chooses between.
    static QColor controlBackgroundColor(const QPalette& palette);
    static QColor underPageBackgroundColor(const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The background of header strips: the named colour "HeaderBackgroundColor".
class HeaderView : public QWidget {
public:
    explicit HeaderView(QWidget* parent = nullptr);

    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A one-pixel border in the named colour "ControlBorderColor"; no border when that colour is missing.
class BorderedView : public QWidget {
public:
    explicit BorderedView(QWidget* parent = nullptr);

    std::optional<QColor> borderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The frame around a text field: rounded corners, a one-pixel separator-coloured border and the control
// background.
class TextFieldContainer : public QWidget {
public:
    explicit TextFieldContainer(QWidget* parent = nullptr);

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_ = 3;
};

// A container that lets translucent (vibrant) backgrounds show through.
class VibrantView : public QWidget {
public:
    using QWidget::QWidget;

    bool allowsVibrancy() const { return true; }
};

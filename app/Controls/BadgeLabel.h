#pragma once

// A pill-shaped label: a rounded rectangle filled with a background colour and a short text inside, sized
// to its text. The command palette shows each completed argument as one.

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QWidget>

class BadgeLabel : public QWidget {
public:
    struct FontAttributes {
        QColor foregroundColor;
        QFont font;
    };

    explicit BadgeLabel(QWidget* parent = nullptr);

    const FontAttributes& fontAttributes() const { return fontAttributes_; }
    void setFontAttributes(const FontAttributes& attributes);
    const QColor& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);
    const QString& stringValue() const { return stringValue_; }
    void setStringValue(const QString& text);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    // Kept for owners that read it; sizing and drawing do not use it.
    double horizontalOffset() const { return horizontalOffset_; }
    void setHorizontalOffset(double offset) { horizontalOffset_ = offset; }

    // The text's size with the font attributes, widened by 2 + 6 + twice the corner radius.
    QSizeF intrinsicContentSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FontAttributes fontAttributes_;
    QColor backgroundColor_{Qt::blue};
    QString stringValue_{QStringLiteral("Badge Label")};
    double cornerRadius_ = 3;
    double horizontalOffset_ = 3;
};

#pragma once

// A one-line label of an AttributedText, cut with an ellipsis at the end when it is too narrow; the whole
// text then shows as its tool tip.

#include <QColor>
#include <QWidget>

#include "Controls/AttributedText.h"

class AttributedLabel : public QWidget {
public:
    explicit AttributedLabel(QWidget* parent = nullptr);

    const AttributedText& attributedStringValue() const { return text_; }
    void setAttributedStringValue(const AttributedText& text);
    void setTextColor(const QColor& color);
    const QColor& textColor() const { return textColor_; }
    bool isTruncated() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();

    AttributedText text_;
    QColor textColor_;
};

#pragma once

// A one-line label of an attributed text, whose runs may carry their own colour and font (a reference's
// coloured parts, a commit subject's semibold tag and small return arrow), cut with an ellipsis at the end
// when it is too narrow; the whole text then shows as its tool tip.

#include <QColor>
#include <QWidget>

#include "Controls/AttributedText.h"
#include "Platform/AttributedString.h"

class AttributedLabel : public QWidget {
public:
    explicit AttributedLabel(QWidget* parent = nullptr);

    const AttributedString& attributedStringValue() const { return text_; }
    void setAttributedStringValue(const AttributedString& text);
    // A text of coloured runs only.
    void setAttributedStringValue(const AttributedText& text);
    // The colour of the text without a colour of its own.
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

    AttributedString text_;
    QColor textColor_;
};

/*
 * Keeps the margins as floats and hands them, rounded to whole pixels, to QLineEdit's text margins
 * after each change.
 */
#include "Controls/TextFieldCellWithMargin.h"

#include <cmath>

TextFieldCellWithMargin::TextFieldCellWithMargin(QWidget* parent)
    : QLineEdit(parent) {}

void TextFieldCellWithMargin::setLeftMargin(float margin) {
    leftMargin_ = margin;
    applyMargins();
}

void TextFieldCellWithMargin::setRightMargin(float margin) {
    rightMargin_ = margin;
    applyMargins();
}

// Uses the unrounded margins: bounds at x 0, 100 wide, with margins 18 and 4 give x 18 and width
// 78.
QRectF TextFieldCellWithMargin::drawingRectForBounds(const QRectF& bounds) const {
    return QRectF(bounds.x() + leftMargin_, bounds.y(), bounds.width() - leftMargin_ - rightMargin_,
                  bounds.height());
}

void TextFieldCellWithMargin::applyMargins() {
    // setTextMargins replaces all four margins, so top and bottom are passed back as they were.
    const QMargins current = textMargins();
    setTextMargins(static_cast<int>(std::lround(leftMargin_)), current.top(),
                   static_cast<int>(std::lround(rightMargin_)), current.bottom());
}

/*
 * Builds a line edit with a transparent background that fills its box, and works out where its
 * text baseline lies so that other controls can line up with it.
 */
#include "Controls/GenericTextBox.h"

#include <QStyle>
#include <QStyleOptionFrame>

#include "Controls/ControlFonts.h"
#include "Extensions/Cocoa/ViewExtensions.h"

QLineEdit* makeTextBoxField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setFont(systemFontOfSize(12));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    return field;
}

// Repeats the style's layout of the line edit: the contents rectangle, with the text centred in
// it. Contents 21 high and a font 16 high give (21 - 16 + 1) / 2 = 3 pixels above the text; the
// ascent and the field's own top are then added.
int textFieldFirstBaseline(const QLineEdit* field) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QFontMetrics metrics = field->fontMetrics();
    const int top = contents.top() + (contents.height() - metrics.height() + 1) / 2;
    return field->geometry().top() + top + metrics.ascent();
}

GenericTextBox::GenericTextBox(QWidget* parent)
    : QWidget(parent) {
    // Called from the constructor, so this class's version runs even if a subclass overrides it.
    setupTextField();
}

void GenericTextBox::setupTextField() {
    QLineEdit* field = makeTextBoxField(this);
    addSubviewWithConstraints(this, field, 0, 0);
    textField_ = field;
}

int GenericTextBox::firstBaseline() const {
    return textField_ ? textFieldFirstBaseline(textField_) : 0;
}

QSize GenericTextBox::sizeHint() const {
    return textField_ ? textField_->sizeHint() : QWidget::sizeHint();
}

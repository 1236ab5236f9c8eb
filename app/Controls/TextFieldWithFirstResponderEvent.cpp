/*
 * Lets the base class handle each focus change first, then tells the reporter, with the reason on
 * a loss so that it can tell kinds of loss apart.
 */
#include "Controls/TextFieldWithFirstResponderEvent.h"

#include <QFocusEvent>

TextFieldWithFirstResponderEvent::TextFieldWithFirstResponderEvent(QWidget* parent)
    : ThemedTextField(parent) {}

void TextFieldWithFirstResponderEvent::focusInEvent(QFocusEvent* event) {
    ThemedTextField::focusInEvent(event);
    firstResponder_.focusIn(this);
}

void TextFieldWithFirstResponderEvent::focusOutEvent(QFocusEvent* event) {
    ThemedTextField::focusOutEvent(event);
    firstResponder_.focusOut(this, event->reason());
}

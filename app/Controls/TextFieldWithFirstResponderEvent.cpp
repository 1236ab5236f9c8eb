#include "Controls/TextFieldWithFirstResponderEvent.h"

#include <QFocusEvent>

TextFieldWithFirstResponderEvent::TextFieldWithFirstResponderEvent(QWidget* parent)
    : ThemedTextField(parent) {}

void TextFieldWithFirstResponderEvent::focusInEvent(QFocusEvent* event) {
    ThemedTextField::focusInEvent(event);
    if (!state_.focusIn())
        return;
    if (TextFieldFirstResponderDelegate* delegate = firstResponderDelegate_.get())
        delegate->textFieldDidBecomeFirstResponder(this);
}

void TextFieldWithFirstResponderEvent::focusOutEvent(QFocusEvent* event) {
    ThemedTextField::focusOutEvent(event);
    if (!state_.focusOut(event->reason()))
        return;
    if (TextFieldFirstResponderDelegate* delegate = firstResponderDelegate_.get())
        delegate->textFieldDidResignFirstResponder(this);
}

#pragma once

// A themed text field that tells a delegate when it gains and loses the keyboard focus. A popup or a
// window switch that takes the focus only for a while is no loss: the field stays the one being edited.

#include "Controls/FirstResponderReporter.h"
#include "Controls/TextFieldFirstResponderDelegate.h"
#include "Controls/ThemedTextField.h"

class TextFieldWithFirstResponderEvent : public ThemedTextField {
public:
    explicit TextFieldWithFirstResponderEvent(QWidget* parent = nullptr);

    TextFieldFirstResponderDelegate* firstResponderDelegate() const { return firstResponder_.delegate(); }
    void setFirstResponderDelegate(TextFieldFirstResponderDelegate* delegate) {
        firstResponder_.setDelegate(delegate);
    }
    bool isFirstResponder() const { return firstResponder_.isFirstResponder(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    FirstResponderReporter firstResponder_;
};

#pragma once

// A themed text field that tells a delegate when it gains and loses the keyboard focus. A popup or a
// window switch that takes the focus only for a while is no loss: the field stays the one being edited.

#include "Controls/FirstResponderState.h"
#include "Controls/TextFieldFirstResponderDelegate.h"
#include "Controls/ThemedTextField.h"
#include "Utils/WeakDelegate.h"

class TextFieldWithFirstResponderEvent : public ThemedTextField {
public:
    explicit TextFieldWithFirstResponderEvent(QWidget* parent = nullptr);

    TextFieldFirstResponderDelegate* firstResponderDelegate() const { return firstResponderDelegate_.get(); }
    void setFirstResponderDelegate(TextFieldFirstResponderDelegate* delegate) {
        firstResponderDelegate_ = delegate;
    }
    bool isFirstResponder() const { return state_.isFirstResponder(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    WeakDelegate<TextFieldFirstResponderDelegate> firstResponderDelegate_;
    FirstResponderState state_;
};

#pragma once

// Told when a text control gains or loses the keyboard focus. The sender is the control itself.

class QWidget;

class TextFieldFirstResponderDelegate {
public:
    virtual ~TextFieldFirstResponderDelegate() = default;
    virtual void textFieldDidBecomeFirstResponder(QWidget* sender) = 0;
    virtual void textFieldDidResignFirstResponder(QWidget* sender) = 0;
};

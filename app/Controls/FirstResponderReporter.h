#pragma once

// The focus reports of a text control to its TextFieldFirstResponderDelegate: FirstResponderState decides
// when a focus change starts or ends the editing, and only those changes reach the delegate, with the
// control as sender. The delegate is held weakly (see WeakDelegate).

#include <Qt>

#include "Controls/FirstResponderState.h"
#include "Controls/TextFieldFirstResponderDelegate.h"
#include "Utils/WeakDelegate.h"

class QWidget;

class FirstResponderReporter {
public:
    TextFieldFirstResponderDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TextFieldFirstResponderDelegate* delegate) { delegate_ = delegate; }
    bool isFirstResponder() const { return state_.isFirstResponder(); }

    // From the control's focus-in event.
    void focusIn(QWidget* sender) {
        if (!state_.focusIn())
            return;
        if (TextFieldFirstResponderDelegate* delegate = delegate_.get())
            delegate->textFieldDidBecomeFirstResponder(sender);
    }
    // From the control's focus-out event.
    void focusOut(QWidget* sender, Qt::FocusReason reason) {
        if (!state_.focusOut(reason))
            return;
        if (TextFieldFirstResponderDelegate* delegate = delegate_.get())
            delegate->textFieldDidResignFirstResponder(sender);
    }

private:
    WeakDelegate<TextFieldFirstResponderDelegate> delegate_;
    FirstResponderState state_;
};

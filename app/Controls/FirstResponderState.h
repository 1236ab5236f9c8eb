#pragma once

#include <Qt>

// Whether a control is the one being edited, from its focus events. A popup (a context menu, a completion
// list) or a switch to another window takes the focus only for a while: the control stays the one being
// edited and gets it back without a new start.
class FirstResponderState {
public:
    bool isFirstResponder() const { return firstResponder_; }
    // Whether this focus-in makes the control the one being edited.
    bool focusIn() {
        const bool became = !firstResponder_;
        firstResponder_ = true;
        return became;
    }
    // Whether this focus-out ends the editing.
    bool focusOut(Qt::FocusReason reason) {
        if (!firstResponder_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        firstResponder_ = false;
        return true;
    }

private:
    bool firstResponder_ = false;
};

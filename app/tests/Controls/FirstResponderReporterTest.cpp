/*
 * Checks that two different text controls tell their delegate about the start and end of editing,
 * and not about every focus event. A table of focus events is played to each control in turn, and
 * after each one both the recorded reports and the control's own state are compared. A small set
 * of function objects hides the concrete widget type, so one loop serves both controls. At the end
 * the recorder is destroyed to show that the control copes without it.
 */
#include <functional>
#include <memory>

#include <QApplication>
#include <QFocusEvent>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include "Controls/PlaceHolderTextView.h"
#include "Controls/TextFieldWithFirstResponderEvent.h"

namespace {

// Checks the sender on every call: a report that names another widget is noted as "other sender"
// and fails the comparison.
class FocusRecorder : public QObject, public TextFieldFirstResponderDelegate {
public:
    explicit FocusRecorder(QWidget* control)
        : control_(control) {}

    void textFieldDidBecomeFirstResponder(QWidget* sender) override {
        events.append(sender == control_ ? QStringLiteral("became") : QStringLiteral("other sender"));
    }
    void textFieldDidResignFirstResponder(QWidget* sender) override {
        events.append(sender == control_ ? QStringLiteral("resigned") : QStringLiteral("other sender"));
    }

    QStringList events;

private:
    QWidget* control_;
};

// The two text controls that report their focus, each behind the same three calls.
struct Control {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    // These functions take a plain QWidget and cast it back, so they may only be given a widget
    // that came from make() of the same Control.
    std::function<void(QWidget&, TextFieldFirstResponderDelegate*)> setDelegate;
    std::function<TextFieldFirstResponderDelegate*(QWidget&)> delegate;
    std::function<bool(QWidget&)> isFirstResponder;
};

// The static casts are valid because Widget is the very type that the first function creates.
template <typename Widget> Control control(const char* name) {
    return {name, [] { return std::make_unique<Widget>(); },
            [](QWidget& widget, TextFieldFirstResponderDelegate* delegate) {
                static_cast<Widget&>(widget).setFirstResponderDelegate(delegate);
            },
            [](QWidget& widget) { return static_cast<Widget&>(widget).firstResponderDelegate(); },
            [](QWidget& widget) { return static_cast<Widget&>(widget).isFirstResponder(); }};
}

// Sends the event straight to the widget and returns once it is handled, so no window needs to be
// shown and the reason is exactly the one given.
void sendFocus(QWidget& widget, QEvent::Type type, Qt::FocusReason reason) {
    QFocusEvent event(type, reason);
    QApplication::sendEvent(&widget, &event);
}

// Only a focus change that starts or ends the editing reaches the delegate: a popup or a switch to
// another window takes the focus only for a while, and a repeated focus-in is no new start.
TEST(FirstResponderReporter, TextControlsReportOnlyTheStartAndEndOfEditing) {
    // The expected events pile up from the first step on, and the state afterwards is the starting
    // point of the next step, so the order of the table matters.
    struct Step {
        QEvent::Type type;
        Qt::FocusReason reason;
        QStringList eventsAfter;
        bool firstResponderAfter;
    };
    // Eight events give three reports. The second focus-in and the popup and window switches leave
    // the editing going; the Tab focus-out ends it; the focus-out after that finds nothing to end;
    // and the last focus-in starts anew.
    const Step steps[] = {
        {QEvent::FocusIn, Qt::TabFocusReason, {"became"}, true},
        {QEvent::FocusIn, Qt::MouseFocusReason, {"became"}, true},
        {QEvent::FocusOut, Qt::PopupFocusReason, {"became"}, true},
        {QEvent::FocusIn, Qt::PopupFocusReason, {"became"}, true},
        {QEvent::FocusOut, Qt::ActiveWindowFocusReason, {"became"}, true},
        {QEvent::FocusOut, Qt::TabFocusReason, {"became", "resigned"}, false},
        {QEvent::FocusOut, Qt::MouseFocusReason, {"became", "resigned"}, false},
        {QEvent::FocusIn, Qt::MouseFocusReason, {"became", "resigned", "became"}, true},
    };
    for (const Control& c : {control<TextFieldWithFirstResponderEvent>("text field"),
                             control<PlaceHolderTextView>("text view")}) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> widget = c.make();
        // Held on the heap so that it can be destroyed while the widget lives on.
        auto recorder = std::make_unique<FocusRecorder>(widget.get());
        c.setDelegate(*widget, recorder.get());
        EXPECT_EQ(c.delegate(*widget), recorder.get());
        EXPECT_FALSE(c.isFirstResponder(*widget));
        for (const Step& step : steps) {
            sendFocus(*widget, step.type, step.reason);
            EXPECT_EQ(recorder->events, step.eventsAfter);
            EXPECT_EQ(c.isFirstResponder(*widget), step.firstResponderAfter);
        }

        // A delegate that is gone hears nothing; the state goes on.
        recorder.reset();
        // The control must not keep a dangling pointer: its delegate reads as null once the
        // recorder is destroyed.
        EXPECT_EQ(c.delegate(*widget), nullptr);
        // The last step of the table left the control in editing, so this event really changes the
        // state, now with nobody to tell.
        sendFocus(*widget, QEvent::FocusOut, Qt::TabFocusReason);
        EXPECT_FALSE(c.isFirstResponder(*widget));
    }
}

} // namespace

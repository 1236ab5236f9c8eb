#pragma once

// A single-line text field that offers completions in a small list hanging below the insertion point
// while the user types (the sheets that name a new branch or tag use it to pick an existing folder of
// reference names). It knows nothing of what it completes: it asks its provider, 0.05 seconds after the
// last keystroke, and shows, navigates and applies what the provider returns. While the list is up, the
// up and down arrows move its selection, Return applies the selected row (and nothing else), Escape
// closes it, and every other key goes on into the field.

#include <memory>
#include <optional>

#include <QPoint>
#include <QPointer>

#include "Controls/AutoCompleteSuggestions.h"
#include "Controls/AutoCompleteWindowController.h"
#include "Controls/FirstResponderState.h"
#include "Controls/TextFieldWithIcon.h"
#include "Utils/DelayedAction.h"

class QKeyEvent;

class AutoCompleteTextField : public TextFieldWithIcon {
    Q_OBJECT
public:
    static constexpr double kRefreshDelaySeconds = 0.05;

    explicit AutoCompleteTextField(QWidget* parent = nullptr);
    ~AutoCompleteTextField() override;

    AutoCompleteProvider* autoCompleteProvider() const { return autoCompleteProvider_.get(); }
    void setAutoCompleteProvider(std::unique_ptr<AutoCompleteProvider> provider);

    // The list window while it is shown.
    AutoCompleteWindowController* autoCompleteWindowController() const {
        return autoCompleteWindowController_;
    }
    bool hasKeyDownMonitor() const { return keyDownMonitor_ != nullptr; }
    const std::shared_ptr<DelayedAction<>>& refreshSuggestions() const { return refreshSuggestions_; }
    // Whether the field is being edited (has the keyboard focus, lent to a popup or not).
    bool isBeingEdited() const { return state_.isFirstResponder(); }

    virtual void showSuggestions(const AutoCompleteSuggestions& suggestions, const QPoint& screenPoint);
    virtual void updateSuggestions();
    // The lower right corner of the insertion point before character offset, on the screen; none outside
    // the text or while the field is not shown.
    virtual std::optional<QPoint> screenPoint(qsizetype characterOffset) const;
    virtual void installKeyDownMonitor();
    virtual void removeKeyDownMonitor();
    virtual void applySuggestion(const AutoCompleteSuggestion& suggestion);

    // The key handling while the list is shown; whether the key was taken.
    bool handleKeyDown(QObject* receiver, QKeyEvent* event);

signals:
    // The field's action: Return in the field, or a suggestion applied.
    void actionSent();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void hideSuggestions();
    // Drops the list window without running its hide handling here; the window closes afterwards.
    void closeWindowController();

    class KeyDownMonitor;
    KeyDownMonitor* keyDownMonitor_ = nullptr;
    std::shared_ptr<DelayedAction<>> refreshSuggestions_;
    QPointer<AutoCompleteWindowController> autoCompleteWindowController_;
    std::unique_ptr<AutoCompleteProvider> autoCompleteProvider_;
    FirstResponderState state_;
};

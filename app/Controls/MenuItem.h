#pragma once

// A menu item that gives up its action while it is disabled: disabling it keeps the action aside in
// tempSelector, enabling it again puts the action back. An item without an action never runs anything,
// so whatever enables menu items later cannot make a disabled item act.
//
// The item's action runs when the item is triggered. setEnabled() of QAction works too (the item follows
// every change of its enabled state).

#include <functional>

#include <QAction>
#include <QKeySequence>
#include <QString>

// The key sequence of a menu key equivalent: a single character (an upper-case letter adds Shift, "\r"
// is Return, "\x1b" Escape, "\t" Tab, "\b" and "\x7f" Backspace) with the modifiers of mask; an empty
// text gives no shortcut.
QKeySequence keyEquivalentSequence(const QString& keyEquivalent,
                                   Qt::KeyboardModifiers mask = Qt::ControlModifier);

class MenuItem : public QAction {
    Q_OBJECT
public:
    // What the item does; an empty function means no action.
    using Action = std::function<void()>;

    explicit MenuItem(const QString& title, Action action = {}, const QString& keyEquivalent = {},
                      QObject* parent = nullptr);

    const Action& action() const { return action_; }
    bool hasAction() const { return static_cast<bool>(action_); }
    void setAction(Action action) { action_ = std::move(action); }

    // The action kept while the item is disabled; none at creation.
    const Action& tempSelector() const { return tempSelector_; }
    bool hasTempSelector() const { return static_cast<bool>(tempSelector_); }

    // Stores the enabled state, then moves the action into or out of tempSelector.
    void setEnabled(bool enabled);

private:
    void synchronizeAction();

    Action action_;
    Action tempSelector_;
};

#pragma once

// The menu item through which context menus call commands: it runs a stored closure when chosen. An item
// made disabled has no action at all: it shows disabled and never runs its closure, also when something
// enables it later. A guard object (the repository controller the menu was built for) makes the closure
// a no-op once that object is gone, so a menu that outlives its controller cannot reach a dead one.

#include <functional>

#include <QAction>
#include <QPointer>
#include <QString>

class MenuItemWithActionHandler : public QAction {
    Q_OBJECT
public:
    using ActionHandler = std::function<void()>;

    // keyEquivalent is "" for none; it takes the Control modifier (see keyEquivalentSequence()).
    MenuItemWithActionHandler(const QString& title, bool isEnabled, const QString& keyEquivalent,
                              ActionHandler actionHandler, QObject* parent = nullptr);
    // The same, with a closure that runs only while guard exists.
    MenuItemWithActionHandler(const QString& title, bool isEnabled, const QString& keyEquivalent,
                              QObject* guard, ActionHandler actionHandler, QObject* parent = nullptr);

    // Whether choosing the item runs its closure: true exactly when it was made enabled.
    bool hasAction() const { return hasAction_; }
    const ActionHandler& actionHandler() const { return actionHandler_; }
    bool isGuarded() const { return guarded_; }

    // The item's action: runs the closure unless its guard is gone.
    void runActionHandler();

private:
    bool hasAction_ = false;
    bool guarded_ = false;
    QPointer<QObject> guard_;
    ActionHandler actionHandler_;
};

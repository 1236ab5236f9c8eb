/*
 * Runs a stored closure when the item is triggered, provided that the item was created enabled.
 * The choice is made once, in the constructor: without the connection to triggered, enabling the
 * item later shows it as enabled but choosing it runs nothing.
 */
#include "Controls/MenuItemWithActionHandler.h"

#include "Controls/MenuItem.h"

MenuItemWithActionHandler::MenuItemWithActionHandler(const QString& title, bool isEnabled,
                                                     const QString& keyEquivalent,
                                                     ActionHandler actionHandler, QObject* parent)
    : QAction(title, parent)
    , hasAction_(isEnabled)
    , actionHandler_(std::move(actionHandler)) {
    setShortcut(keyEquivalentSequence(keyEquivalent));
    setEnabled(isEnabled);
    if (hasAction_)
        connect(this, &QAction::triggered, this, &MenuItemWithActionHandler::runActionHandler);
}

MenuItemWithActionHandler::MenuItemWithActionHandler(const QString& title, bool isEnabled,
                                                     const QString& keyEquivalent, QObject* guard,
                                                     ActionHandler actionHandler, QObject* parent)
    : MenuItemWithActionHandler(title, isEnabled, keyEquivalent, std::move(actionHandler), parent) {
    // guarded_ is kept apart from guard_ because a null QPointer alone cannot tell "no guard was
    // given" from "the guard has been deleted". A null guard passed here counts as gone, so the
    // closure does not run.
    guarded_ = true;
    guard_ = guard;
}

void MenuItemWithActionHandler::runActionHandler() {
    if (guarded_ && guard_.isNull())
        return;
    if (actionHandler_) {
        // A copy: the closure may rebuild the menu and so delete this item.
        const ActionHandler handler = actionHandler_;
        handler();
    }
}

/*
 * Turns one-character key equivalents into shortcuts and moves an item's action between action_
 * and tempSelector_ as its enabled state changes. Both setEnabled() and the enabledChanged signal
 * end in synchronizeAction(), which therefore has to bear being run twice for one change.
 */
#include "Controls/MenuItem.h"

QKeySequence keyEquivalentSequence(const QString& keyEquivalent, Qt::KeyboardModifiers mask) {
    if (keyEquivalent.size() != 1)
        return {};
    const QChar character = keyEquivalent.front();
    int key = 0;
    switch (character.unicode()) {
    case '\r':
    case '\n':
        key = Qt::Key_Return;
        break;
    case 0x1b:
        key = Qt::Key_Escape;
        break;
    case '\t':
        key = Qt::Key_Tab;
        break;
    case '\b':
    case 0x7f:
        key = Qt::Key_Backspace;
        break;
    default:
        // With the default mask, "s" gives Ctrl+S and "S" gives Ctrl+Shift+S. Qt's key codes for
        // Latin letters are their upper-case character codes, hence toUpper() below.
        if (character.isLetter() && character.isUpper())
            mask |= Qt::ShiftModifier;
        key = character.toUpper().unicode();
        break;
    }
    return QKeySequence(QKeyCombination(mask, static_cast<Qt::Key>(key)));
}

MenuItem::MenuItem(const QString& title, Action action, const QString& keyEquivalent, QObject* parent)
    : QAction(title, parent)
    , action_(std::move(action)) {
    setShortcut(keyEquivalentSequence(keyEquivalent));
    // QAction::setEnabled is not virtual: follow the state however it was changed.
    connect(this, &QAction::enabledChanged, this, [this] { synchronizeAction(); });
    connect(this, &QAction::triggered, this, [this] {
        // A copy, so that an action that replaces the item's action still runs to its end.
        if (const Action action = action_)
            action();
    });
}

void MenuItem::setEnabled(bool enabled) {
    QAction::setEnabled(enabled);
    synchronizeAction();
}

void MenuItem::synchronizeAction() {
    if (!isEnabled()) {
        // A second run while disabled finds the action already aside and must not overwrite it
        // with the emptied action_. A moved-from std::function has an unspecified value, so
        // action_ is cleared explicitly.
        if (!tempSelector_) {
            tempSelector_ = std::move(action_);
            action_ = nullptr;
        }
        return;
    }
    if (tempSelector_ && !action_) {
        action_ = std::move(tempSelector_);
        tempSelector_ = nullptr;
    }
}

/*
 * Gives a sheet a second way to submit: a button without size whose shortcut calls submit(), added
 * after the base class has loaded the window.
 */
#include "Controllers/SheetFramework/GitOperationSheetController.h"

void GitOperationSheetController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    if (submitsOnControlReturn())
        addSubmitShortcut();
}

void GitOperationSheetController::addSubmitShortcut() {
    QWidget* content = contentView();
    if (!content)
        return;
    auto* button = new QPushButton(content);
    button->setFlat(true);
    // Out of the Tab order, and with auto-default off a dialog does not pick it for a plain
    // Return.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    // Of no size but not hidden: a hidden button's shortcut never fires.
    button->setGeometry(0, 0, 0, 0);
    button->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Return)));
    connect(button, &QPushButton::clicked, this, [this] { submit(); });
    submitShortcutButton_ = button;
}

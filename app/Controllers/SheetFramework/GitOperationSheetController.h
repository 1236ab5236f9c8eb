#pragma once

// A sheet that also submits on Control-Return, for sheets where Return alone belongs to a text view
// (the tag message, the hotfix message).

#include <QPointer>
#include <QPushButton>

#include "Controllers/SheetFramework/TarnSheetController.h"

class GitOperationSheetController : public TarnSheetController {
    Q_OBJECT
public:
    // The invisible button that carries the shortcut; none before the window has loaded.
    QPushButton* submitShortcutButton() const { return submitShortcutButton_.data(); }

protected:
    // Whether this sheet takes the shortcut; a class that serves several sheets may keep it to some.
    virtual bool submitsOnControlReturn() const { return true; }
    void windowDidLoad() override;
    // Adds a button of no size, directly in the content view, whose shortcut Control-Return runs submit.
    void addSubmitShortcut();

private:
    QPointer<QPushButton> submitShortcutButton_;
};

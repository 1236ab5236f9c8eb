#pragma once

// The track sheet: makes a local branch that tracks a remote branch and checks it out
// (BranchSwitchOperations::trackRemoteBranch), in one job of the tab. The local name is proposed as the
// remote branch's name without its remote and checked as the user types (the reference name rules, then
// the local branches without regard to case); the local-changes choices show while tracked files have
// changes. The job ends the sheet. Set the fields, then present it. Main thread.

#include <memory>

#include <QLineEdit>
#include <QPointer>

#include "Controllers/SheetFramework/CheckoutSheetController.h"
#include "Models/GitModule.h"

class TrackRemoteBranchController : public CheckoutSheetController {
    Q_OBJECT
public:
    // Set before the sheet is shown, with the fields of the base.
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const RemoteBranch> remoteBranch;

    // Outlets, none before the window has loaded.
    QPointer<QLineEdit> localBranchNameTextField;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
};

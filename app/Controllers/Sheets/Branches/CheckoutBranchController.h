#pragma once

// The checkout-branch sheet: switches to a local branch when that needs a decision (tracked files have
// changes, or the branch is also to be fast-forwarded to a remote branch). It shows the branch and the
// fast-forward target, offers the three local-changes choices, and runs the switch as one job of the tab
// (BranchSwitchOperations::checkoutBranch), whose steps show in the status line; the job ends the sheet.
// Set the fields, then present it. Main thread.

#include <memory>

#include <QPointer>

#include "Controllers/SheetFramework/CheckoutSheetController.h"
#include "Models/GitModule.h"

class CheckoutBranchController : public CheckoutSheetController {
    Q_OBJECT
public:
    // Set before the sheet is shown, with the fields of the base.
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const LocalBranch> localBranch;
    // The remote branch to fast-forward the branch to; none for a plain checkout.
    std::shared_ptr<const RemoteBranch> fastForwardTo;

    // Outlets, none before the window has loaded.
    QPointer<QWidget> fastForwardView;
    QPointer<GitPointView> fastForwardToGitPointView;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
};

#pragma once

// The checkout-branch sheet: switches to a local branch when that needs a decision (tracked files have
// changes, or the branch is also to be fast-forwarded to a remote branch). It shows the branch and the
// fast-forward target, offers the three local-changes choices, and runs the switch as one job of the tab
// (BranchSwitchOperations::checkoutBranch), whose steps show in the status line; the job ends the sheet.
// Set the fields, then present it. Main thread.

#include <memory>

#include <QPointer>

#include "Controllers/Sheets/LocalChangesOptionsView.h"
#include "Controllers/Sheets/LocalChangesSheetJob.h"
#include "Controllers/Sheets/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/RepositoryReferences.h"

class UserDefaults;

class CheckoutBranchController : public TarnSheetController {
    Q_OBJECT
public:
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const LocalBranch> localBranch;
    // The remote branch to fast-forward the branch to; none for a plain checkout.
    std::shared_ptr<const RemoteBranch> fastForwardTo;
    SubmodulesToUpdate submodulesToUpdate;
    bool workingDirectoryIsDirty = false;
    std::shared_ptr<const RepositoryReferences> repositoryReferences;
    std::shared_ptr<CommitStore> commitStore;
    // Where "checkoutStashAndReapply" is kept; the application's store when none.
    UserDefaults* defaults = nullptr;

    // Outlets, none before the window has loaded.
    QPointer<GitPointView> gitPointView;
    QPointer<QWidget> fastForwardView;
    QPointer<GitPointView> fastForwardToGitPointView;
    QPointer<LocalChangesOptionsView> localChangesOptionsView;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    SheetLifetime lifetime_ = makeSheetLifetime();
};

#pragma once

// The checkout-revision sheet: checks out a commit, or a tag's commit, by its id, which leaves HEAD
// detached. It shows the commit or tag, offers the three local-changes choices while tracked files have
// changes (the remembered choice applies also when they are hidden), and runs the switch as one job of the
// tab (BranchSwitchOperations::checkoutRevision) whose steps show in the status line; the job ends the
// sheet with its outcome. Set the fields, then present it. Main thread.

#include <memory>

#include <QPointer>

#include "Controllers/Sheets/LocalChangesOptionsView.h"
#include "Controllers/Sheets/LocalChangesSheetJob.h"
#include "Controllers/Sheets/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/GitPoint.h"
#include "Models/RepositoryReferences.h"
#include "Models/Sha.h"

class UserDefaults;

class CheckoutRevisionController : public TarnSheetController {
    Q_OBJECT
public:
    // Set before the sheet is shown.
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const GitPoint> gitPoint;
    Sha gitPointSha;
    // Submodules to bring to the state the commit records once the checkout is done.
    SubmodulesToUpdate submodulesToUpdate;
    bool workingDirectoryIsDirty = false;
    std::shared_ptr<const RepositoryReferences> repositoryReferences;
    std::shared_ptr<CommitStore> commitStore;
    // Where "checkoutStashAndReapply" is kept; the application's store when none.
    UserDefaults* defaults = nullptr;

    // Outlets, none before the window has loaded.
    QPointer<GitPointView> gitPointView;
    QPointer<LocalChangesOptionsView> localChangesOptionsView;

    // A tag's name, or the first seven digits of the commit's id: the job's and the stash's name for it.
    QString gitPointShortName() const;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    SheetLifetime lifetime_ = makeSheetLifetime();
};

#pragma once

// The track sheet: makes a local branch that tracks a remote branch and checks it out
// (BranchSwitchOperations::trackRemoteBranch), in one job of the tab. The local name is proposed as the
// remote branch's name without its remote and checked as the user types (the reference name rules, then
// the local branches without regard to case); the local-changes choices show while tracked files have
// changes. The job ends the sheet. Set the fields, then present it. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QLineEdit>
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

class TrackRemoteBranchController : public TarnSheetController {
    Q_OBJECT
public:
    // None before the window has loaded.
    std::optional<std::vector<std::shared_ptr<const LocalBranch>>> localBranches;
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const RemoteBranch> remoteBranch;
    SubmodulesToUpdate submodulesToUpdate;
    bool workingDirectoryIsDirty = false;
    std::shared_ptr<const RepositoryReferences> repositoryReferences;
    std::shared_ptr<CommitStore> commitStore;
    // Where "checkoutStashAndReapply" and "spaceCharacter" are read; the application's store when none.
    UserDefaults* defaults = nullptr;

    // Outlets, none before the window has loaded.
    QPointer<GitPointView> gitPointView;
    QPointer<QLineEdit> localBranchNameTextField;
    QPointer<LocalChangesOptionsView> localChangesOptionsView;

    bool isValid() override;
    void submit() override;
    // The name field's change: validates and sets Submit.
    void controlTextDidChange();

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    SheetLifetime lifetime_ = makeSheetLifetime();
};

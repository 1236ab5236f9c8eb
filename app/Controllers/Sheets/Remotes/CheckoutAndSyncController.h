#pragma once

// The checkout-and-sync sheet: checks out a local branch that has drifted apart from its remote-tracking
// branch and, as chosen, rebases it onto that branch, merges it, resets it hard to it, or only checks it out;
// optionally the local changes are stashed first and reapplied at the end. It stays open while the job runs
// (CheckoutAndSync::operation through the local-changes engine), shows each step in its status line, and
// the job ends it. Set the fields, then present it. Main thread.

#include <memory>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include "Controllers/Sheets/LocalChangesSheetJob.h"
#include "Controllers/Sheets/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Operations/CheckoutAndSyncOperation.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"

class UserDefaults;

class CheckoutAndSyncController : public TarnSheetController {
    Q_OBJECT
public:
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const LocalBranch> localBranch;
    std::shared_ptr<const RemoteBranch> remoteBranch;
    SubmodulesToUpdate submodulesToUpdate;
    bool workingDirectoryIsDirty = false;
    // Signs the rebased and merge commits when set.
    std::optional<QString> signingKey;
    std::shared_ptr<CommitStore> commitStore;
    // Where "checkoutAndSyncSheetStashAndReapply" is kept; the application's store when none.
    UserDefaults* defaults = nullptr;

    QPointer<QLabel> titleTextField;
    QPointer<QLabel> descriptionTextField;
    QPointer<GitPointView> branchGitPointView;
    // Each item carries its action's tag as its data.
    QPointer<QComboBox> actionTypePopUpButton;
    QPointer<QCheckBox> stashAndReapplyCheckbox;

    // The action of the selected item.
    CheckoutAndSyncAction selectedAction() const;
    // The pop-up's action: the Submit title follows the selected action.
    void refreshTitle();
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    SheetLifetime lifetime_ = makeSheetLifetime();
};

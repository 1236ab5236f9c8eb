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

#include "Controllers/SheetFramework/CheckoutSheetController.h"
#include "Git/Commands/Operations/CheckoutAndSyncOperation.h"
#include "Models/GitModule.h"

// Of the base's rows it has the branch's; its stash choice is a check box of its own.
class CheckoutAndSyncController : public CheckoutSheetController {
    Q_OBJECT
public:
    // Set before the sheet is shown, with the fields of the base.
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const LocalBranch> localBranch;
    std::shared_ptr<const RemoteBranch> remoteBranch;
    // Signs the rebased and merge commits when set.
    std::optional<QString> signingKey;

    QPointer<QLabel> titleTextField;
    QPointer<QLabel> descriptionTextField;
    // Each item carries its action's tag as its data.
    QPointer<QComboBox> actionTypePopUpButton;
    // Its state is kept as "checkoutAndSyncSheetStashAndReapply".
    QPointer<QCheckBox> stashAndReapplyCheckbox;

    // The action of the selected item.
    CheckoutAndSyncAction selectedAction() const;
    // The pop-up's action: the Submit title follows the selected action.
    void refreshTitle();
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
};

/*
 * Lets the user pick one of four checkout actions for a local and remote branch pair and starts
 * the matching operation. loadWindow adds the action rows without titles, because their texts need
 * the branch names that windowDidLoad reads. Changing the row retitles the Submit button, and
 * submit packs fields and choices into a request for the local-changes engine.
 */
#include "Controllers/Sheets/Remotes/CheckoutAndSyncController.h"

#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

QWidget* CheckoutAndSyncController::loadWindow() {
    const BranchSheetFrame frame = makeCheckoutFrame(QStringLiteral("CheckoutAndSyncSheet"), 560);
    titleTextField = messageLabel;
    descriptionTextField = informativeLabel;
    actionTypePopUpButton = new QComboBox(frame.window);
    for (int tag = 0; tag <= 3; ++tag)
        actionTypePopUpButton->addItem(QString(), tag);
    frame.rows->addWidget(actionTypePopUpButton);
    stashAndReapplyCheckbox = new QCheckBox(QStringLiteral("Stash and reapply local changes"), frame.window);
    frame.rows->addWidget(stashAndReapplyCheckbox);
    // Connected after the rows are added, so filling the pop-up does not call refreshTitle while
    // the window is still being built.
    connect(actionTypePopUpButton, &QComboBox::currentIndexChanged, this, [this] { refreshTitle(); });
    return frame.window;
}

void CheckoutAndSyncController::windowDidLoad() {
    CheckoutSheetController::windowDidLoad();
    const QString local = localBranch ? localBranch->name() : QString();
    const QString remote = remoteBranch ? remoteBranch->name() : QString();
    for (int index = 0; index < actionTypePopUpButton->count(); ++index) {
        const CheckoutAndSyncAction action =
            CheckoutAndSync::actionForTag(actionTypePopUpButton->itemData(index).toInt());
        actionTypePopUpButton->setItemText(index, CheckoutAndSync::itemTitle(action, local, remote));
    }
    titleTextField->setText(QStringLiteral("Checkout Branch"));
    descriptionTextField->setText(QStringLiteral("Switch to '") + local + QStringLiteral("' branch"));
    gitPointView->setGitPoint(localBranch.get());
    stashAndReapplyCheckbox->setChecked(
        sheetDefaults(defaults).value(Settings::checkoutAndSyncSheetStashAndReapply));
    actionTypePopUpButton->setCurrentIndex(0);
    // Set by hand because the first row is normally current already, and setCurrentIndex(0) then
    // emits no change signal.
    submitButton().setText(QStringLiteral("Checkout"));
}

// Falls back to the plain checkout when there is no pop-up or no selected row.
CheckoutAndSyncAction CheckoutAndSyncController::selectedAction() const {
    if (!actionTypePopUpButton || actionTypePopUpButton->currentIndex() < 0)
        return CheckoutAndSyncAction::checkoutOnly;
    return CheckoutAndSync::actionForTag(actionTypePopUpButton->currentData().toInt());
}

void CheckoutAndSyncController::refreshTitle() {
    if (hasSubmitButton())
        submitButton().setText(CheckoutAndSync::submitTitle(selectedAction()));
}

void CheckoutAndSyncController::submit() {
    // The sheet stays open while its job runs, so a second submit during that time is ignored
    // here.
    if (!gitModule || !localBranch || !remoteBranch || !commitStore || isOperationInProgress)
        return;
    const bool stash = stashAndReapplyCheckbox->isChecked();
    sheetDefaults(defaults).set(Settings::checkoutAndSyncSheetStashAndReapply, stash);
    CheckoutAndSync::Request request;
    request.gitModule = gitModule;
    request.localBranch = localBranch;
    request.remoteBranch = remoteBranch;
    request.commitId = commitStore->sha(remoteBranch->oidHandle()).hexString();
    request.action = selectedAction();
    request.signingKey = signingKey;
    request.submodules = submodulesToUpdate;
    // Captures the lifetime handle and not the sheet itself, so the operation can ask this even
    // after the sheet is gone; the answer is then false.
    request.syncWanted = [alive = lifetime()] { return !alive.expired(); };
    // Stashing needs both the tick and a dirty working directory: ticked with no local changes
    // gives noStash, though the tick itself has already been saved as the preference.
    const CheckoutStashMode mode =
        stash && workingDirectoryIsDirty ? CheckoutStashMode::stashFirst : CheckoutStashMode::noStash;
    submitLocalChanges({QStringLiteral("Checkout '") + localBranch->name() + '\'',
                        RemoteJobs::afterSheetFlags(), CheckoutAndSync::operation(std::move(request)), false,
                        mode});
}

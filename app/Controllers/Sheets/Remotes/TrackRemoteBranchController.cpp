/*
 * Proposes a local name for a remote branch and turns a submit into a checkout job that creates
 * the tracking branch. loadWindow() makes the rows that windowDidLoad() fills, and submit() reads
 * the name and the local-changes choice back from them.
 */
#include "Controllers/Sheets/Remotes/TrackRemoteBranchController.h"

#include "Git/Commands/Operations/BranchSwitchOperations.h"

QWidget* TrackRemoteBranchController::loadWindow() {
    const BranchSheetFrame frame = makeCheckoutFrame(QStringLiteral("TrackRemoteBranchSheet"), 520);
    messageLabel->setText(QStringLiteral("Track Remote Branch"));
    informativeLabel->setText(QStringLiteral("Create a local branch that tracks the remote branch"));
    localBranchNameTextField = new QLineEdit(frame.window);
    addNewBranchNameRow(frame, *localBranchNameTextField, QStringLiteral("localBranchNameTextField"),
                        QStringLiteral("Local branch name"), QStringLiteral("Local branch "));
    addLocalChangesRow(frame);
    return frame.window;
}

void TrackRemoteBranchController::windowDidLoad() {
    CheckoutSheetController::windowDidLoad();
    submitButton().setText(QStringLiteral("Track"));
    gitPointView->setGitPoint(remoteBranch.get());
    fillLocalChangesRow();
    loadLocalBranches();
    // Filling the field validates the proposal and sets Submit.
    localBranchNameTextField->setText(remoteBranch ? remoteBranch->shortName() : QString());
    updateSubmitButton();
}

void TrackRemoteBranchController::submit() {
    if (!gitModule || !remoteBranch || isOperationInProgress || !isValid())
        return;
    const QString localName = localBranchNameTextField->text();
    // No choice means that the submit stops here: no job is started and the sheet stays open.
    const std::optional<LocalChangesChoice> choice = takeLocalChangesChoice();
    if (!choice)
        return;
    // The choice is split in two: force goes into the git operation itself, while leaveAsStash and
    // mode go to submitLocalChanges() beside it.
    submitLocalChanges(
        {QStringLiteral("Track '") + remoteBranch->name() + '\'', Job::Flags::logged,
         BranchSwitchOperations::trackRemoteBranch(gitModule, remoteBranch, localName, choice->force,
                                                   headName(), submodulesToUpdate),
         choice->leaveAsStash, choice->mode});
}

/*
 * Lets the user name a new branch, and creates it from mainBranch through the local-changes job of
 * the base class. Loading fills the rows and proposes a name; submit collects name and choice,
 * builds the operation and hands it over. The remembered name is shared by all sheets of this
 * class, which is how it passes from one sheet to the next.
 */
#include "Controllers/Sheets/LeanBranching/LeanBranchingStartController.h"

#include "Controllers/Sheets/Branches/NewBranchName.h"
#include "Git/Commands/Operations/BranchSwitchOperations.h"

// Returned by reference, so that windowDidLoad and submit work on the same process-wide value.
std::optional<QString>& LeanBranchingStartController::rememberedBranchName() {
    static std::optional<QString> name;
    return name;
}

QWidget* LeanBranchingStartController::loadWindow() {
    const BranchSheetFrame frame = makeCheckoutFrame(QStringLiteral("LeanBranchingStartController"), 586);
    messageLabel->setText(QStringLiteral("Start Branch"));
    informativeLabel->setText(QStringLiteral("Create a new branch from the main branch and switch to it"));
    branchNameTextField = new AutoCompleteTextField(frame.window);
    addNewBranchNameRow(frame, *branchNameTextField, QStringLiteral("branchNameTextField"),
                        QStringLiteral("Branch name"), QStringLiteral("Branch "));
    addLocalChangesRow(frame);
    return frame.window;
}

void LeanBranchingStartController::windowDidLoad() {
    CheckoutSheetController::windowDidLoad();
    submitButton().setText(QStringLiteral("Create"));
    gitPointView->setGitPoint(mainBranch.get());
    fillLocalChangesRow();
    loadLocalBranches(branchNameTextField);
    proposeNewBranchName(rememberedBranchName(), recentNewBranchPrefix);
    updateSubmitButton();
}

void LeanBranchingStartController::submit() {
    // The last condition keeps a second submit from starting another job while one is under way.
    if (!gitModule || !mainBranch || !branchNameTextField || isOperationInProgress)
        return;
    const QString name = branchNameTextField->text();
    // Trimming serves this test only; the operation gets the name as typed.
    if (name.trimmed().isEmpty())
        return;
    // Taken after the name check, so a blank name does not touch the choice.
    const std::optional<LocalChangesChoice> choice = takeLocalChangesChoice();
    if (!choice)
        return;
    LocalChangesOperation operation = BranchSwitchOperations::createBranch(
        gitModule, name, mainBranch->fullReference(), true, choice->force, headName(), submodulesToUpdate);
    // Must come before the operation is moved into the submission below.
    keepNewBranchNameOutcome(operation, rememberedBranchName(), name, repositoryController);
    submitLocalChanges({QStringLiteral("Create branch '") + name + '\'', Job::Flags::logged,
                        std::move(operation), choice->leaveAsStash, choice->mode});
}

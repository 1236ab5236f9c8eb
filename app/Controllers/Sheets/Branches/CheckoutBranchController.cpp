/*
 * Puts up a sheet that switches to a local branch, with a second branch row and other texts when a
 * fast-forward target is set. The widgets of both variants are built first; once the window has
 * loaded, fastForwardTo picks the variant. The same field goes into the checkout operation on
 * submit, so it governs both what the user reads and what runs.
 */
#include "Controllers/Sheets/Branches/CheckoutBranchController.h"

#include <QHBoxLayout>

#include "Git/Commands/Operations/BranchSwitchOperations.h"

QWidget* CheckoutBranchController::loadWindow() {
    const BranchSheetFrame frame = makeCheckoutFrame(QStringLiteral("CheckoutBranchSheet"), 520);
    fastForwardView = new QWidget(frame.window);
    auto* fastForwardRow = new QHBoxLayout(fastForwardView);
    fastForwardRow->setContentsMargins(0, 0, 0, 0);
    fastForwardRow->addWidget(new QLabel(QStringLiteral("Fast-forward to:"), fastForwardView));
    fastForwardToGitPointView = new GitPointView(fastForwardView);
    fastForwardRow->addWidget(fastForwardToGitPointView, 1);
    // The row is added in either case, and windowDidLoad() shows or hides it; building the window
    // therefore does not depend on fastForwardTo.
    frame.rows->addWidget(fastForwardView);
    addLocalChangesRow(frame);
    return frame.window;
}

void CheckoutBranchController::windowDidLoad() {
    CheckoutSheetController::windowDidLoad();
    gitPointView->setGitPoint(localBranch.get());
    fillLocalChangesRow();
    if (fastForwardTo) {
        messageLabel->setText(QStringLiteral("Checkout and Fast-Forward"));
        informativeLabel->setText(
            QStringLiteral("Checkout local branch and fast-forward it to remote branch"));
        submitButton().setText(QStringLiteral("Checkout and Fast-Forward"));
        fastForwardView->setVisible(true);
        fastForwardToGitPointView->setGitPoint(fastForwardTo.get());
    } else {
        fastForwardView->setVisible(false);
        messageLabel->setText(QStringLiteral("Checkout"));
        informativeLabel->setText(QStringLiteral("Switch to another branch"));
        submitButton().setText(QStringLiteral("Checkout"));
    }
}

void CheckoutBranchController::submit() {
    // A second submit while a job is running does nothing, and neither does a sheet whose module
    // or branch was not set; localBranch is dereferenced below.
    if (!gitModule || !localBranch || isOperationInProgress)
        return;
    const std::optional<LocalChangesChoice> choice = takeLocalChangesChoice();
    // Without a choice no job is started and the sheet stays as it is.
    if (!choice)
        return;
    submitLocalChanges({QStringLiteral("Checkout '") + localBranch->name() + '\'',
                        Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                        BranchSwitchOperations::checkoutBranch(gitModule, localBranch, fastForwardTo,
                                                               choice->force, headName(), submodulesToUpdate),
                        choice->leaveAsStash, choice->mode});
}

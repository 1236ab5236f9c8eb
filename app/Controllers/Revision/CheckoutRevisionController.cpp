#include "Controllers/Revision/CheckoutRevisionController.h"

#include "Git/Commands/Operations/BranchSwitchOperations.h"
#include "Models/Reference.h"

QString CheckoutRevisionController::gitPointShortName() const {
    if (dynamic_cast<const Reference*>(gitPoint.get()))
        return gitPoint->friendlyName();
    return gitPointSha.shortHexString();
}

QWidget* CheckoutRevisionController::loadWindow() {
    const BranchSheetFrame frame = makeCheckoutFrame(QStringLiteral("CheckoutRevisionSheet"), 520);
    addLocalChangesRow(frame);
    return frame.window;
}

void CheckoutRevisionController::windowDidLoad() {
    CheckoutSheetController::windowDidLoad();
    submitButton().setText(QStringLiteral("Checkout"));
    gitPointView->setGitPoint(gitPoint.get());
    messageLabel->setText(QStringLiteral("Checkout '") + gitPointShortName() + QStringLiteral("'"));
    informativeLabel->setText(QStringLiteral("HEAD will be detached at ") + gitPointSha.shortHexString() +
                              QStringLiteral("."));
    fillLocalChangesRow();
}

void CheckoutRevisionController::submit() {
    if (!gitModule || isOperationInProgress)
        return;
    const std::optional<LocalChangesChoice> choice = takeLocalChangesChoice();
    if (!choice)
        return;
    const QString name = gitPointShortName();
    submitLocalChanges({QStringLiteral("Checkout '") + name + '\'',
                        Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                        BranchSwitchOperations::checkoutRevision(gitModule, gitPointSha, name, choice->force,
                                                                 headName(), submodulesToUpdate),
                        choice->leaveAsStash, choice->mode});
}

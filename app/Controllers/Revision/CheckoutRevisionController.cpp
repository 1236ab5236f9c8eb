#include "Controllers/Revision/CheckoutRevisionController.h"

#include "Controllers/Sheets/BranchSheetLayout.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Git/Commands/Branches/BranchSwitchOperations.h"
#include "Models/Reference.h"
#include "Platform/PreferenceKey.h"
#include "Platform/UserDefaults.h"

QString CheckoutRevisionController::gitPointShortName() const {
    if (dynamic_cast<const Reference*>(gitPoint.get()))
        return gitPoint->friendlyName();
    return gitPointSha.shortHexString();
}

QWidget* CheckoutRevisionController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("CheckoutRevisionSheet"), 520);
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    localChangesOptionsView = new LocalChangesOptionsView(frame.window);
    frame.rows->addWidget(localChangesOptionsView);
    return frame.window;
}

void CheckoutRevisionController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Checkout"));
    gitPointView->setGitPoint(gitPoint.get());
    messageLabel->setText(QStringLiteral("Checkout '") + gitPointShortName() + QStringLiteral("'"));
    informativeLabel->setText(QStringLiteral("HEAD will be detached at ") + gitPointSha.shortHexString() +
                              QStringLiteral("."));
    localChangesOptionsView->preselect(
        sheetDefaults(defaults).boolForKey(rawValue(PreferenceKey::checkoutStashAndReapply)));
    localChangesOptionsView->setVisible(workingDirectoryIsDirty);
}

void CheckoutRevisionController::submit() {
    if (!gitModule || isOperationInProgress)
        return;
    const QString headName = repositoryReferences && commitStore
                                 ? repositoryReferences->headName(*commitStore).value_or(QString())
                                 : QString();
    const std::optional<LocalChangesChoice> choice =
        takeLocalChangesChoice(*localChangesOptionsView, currentKeyboardModifiers(), sheetDefaults(defaults));
    if (!choice)
        return;
    const QString name = gitPointShortName();
    submitLocalChangesJob(*this, lifetime_,
                          {QStringLiteral("Checkout '") + name + '\'',
                           Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                           BranchSwitchOperations::checkoutRevision(
                               gitModule, gitPointSha, name, choice->force, headName, submodulesToUpdate),
                           choice->leaveAsStash, choice->mode});
}

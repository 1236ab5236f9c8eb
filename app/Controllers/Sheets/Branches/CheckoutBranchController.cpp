#include "Controllers/Sheets/Branches/CheckoutBranchController.h"

#include <QHBoxLayout>

#include "Controllers/Sheets/BranchSheetLayout.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Git/Commands/Branches/BranchSwitchOperations.h"
#include "Platform/PreferenceKey.h"
#include "Platform/UserDefaults.h"

QWidget* CheckoutBranchController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("CheckoutBranchSheet"), 520);
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    fastForwardView = new QWidget(frame.window);
    auto* fastForwardRow = new QHBoxLayout(fastForwardView);
    fastForwardRow->setContentsMargins(0, 0, 0, 0);
    fastForwardRow->addWidget(new QLabel(QStringLiteral("Fast-forward to:"), fastForwardView));
    fastForwardToGitPointView = new GitPointView(fastForwardView);
    fastForwardRow->addWidget(fastForwardToGitPointView, 1);
    frame.rows->addWidget(fastForwardView);
    localChangesOptionsView = new LocalChangesOptionsView(frame.window);
    frame.rows->addWidget(localChangesOptionsView);
    return frame.window;
}

void CheckoutBranchController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    gitPointView->setGitPoint(localBranch.get());
    localChangesOptionsView->preselect(
        sheetDefaults(defaults).boolForKey(rawValue(PreferenceKey::checkoutStashAndReapply)));
    localChangesOptionsView->setVisible(workingDirectoryIsDirty);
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
    if (!gitModule || !localBranch || isOperationInProgress)
        return;
    const QString headName = repositoryReferences && commitStore
                                 ? repositoryReferences->headName(*commitStore).value_or(QString())
                                 : QString();
    const std::optional<LocalChangesChoice> choice =
        takeLocalChangesChoice(*localChangesOptionsView, currentKeyboardModifiers(), sheetDefaults(defaults));
    if (!choice)
        return;
    submitLocalChangesJob(
        *this, lifetime_,
        {QStringLiteral("Checkout '") + localBranch->name() + '\'',
         Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
         BranchSwitchOperations::checkoutBranch(gitModule, localBranch, fastForwardTo, choice->force,
                                                headName, submodulesToUpdate),
         choice->leaveAsStash, choice->mode});
}

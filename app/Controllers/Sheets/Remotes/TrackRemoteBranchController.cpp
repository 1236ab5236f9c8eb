#include "Controllers/Sheets/Remotes/TrackRemoteBranchController.h"

#include "Controllers/Sheets/BranchSheetLayout.h"
#include "Controllers/Sheets/Branches/NewBranchName.h"
#include "Controls/GitReferenceFormatter.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Git/Commands/Branches/BranchSwitchOperations.h"
#include "Models/ReferenceNameRules.h"
#include "Platform/PreferenceKey.h"
#include "Platform/UserDefaults.h"

QWidget* TrackRemoteBranchController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("TrackRemoteBranchSheet"), 520);
    messageLabel->setText(QStringLiteral("Track Remote Branch"));
    informativeLabel->setText(QStringLiteral("Create a local branch that tracks the remote branch"));
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    localBranchNameTextField = new QLineEdit(frame.window);
    localBranchNameTextField->setObjectName(QStringLiteral("localBranchNameTextField"));
    localBranchNameTextField->setPlaceholderText(QStringLiteral("Local branch name"));
    GitReferenceFormatter(defaults).attach(*localBranchNameTextField);
    connect(localBranchNameTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    frame.rows->addWidget(localBranchNameTextField);
    localChangesOptionsView = new LocalChangesOptionsView(frame.window);
    frame.rows->addWidget(localChangesOptionsView);
    return frame.window;
}

void TrackRemoteBranchController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Track"));
    gitPointView->setGitPoint(remoteBranch.get());
    localChangesOptionsView->preselect(
        sheetDefaults(defaults).boolForKey(rawValue(PreferenceKey::checkoutStashAndReapply)));
    localChangesOptionsView->setVisible(workingDirectoryIsDirty);
    localBranches = repositoryReferences ? repositoryReferences->localBranches()
                                         : std::vector<std::shared_ptr<const LocalBranch>>{};
    // Filling the field validates the proposal and sets Submit.
    localBranchNameTextField->setText(remoteBranch ? remoteBranch->shortName() : QString());
    controlTextDidChange();
}

bool TrackRemoteBranchController::isValid() {
    setStatus(SheetStatus::idle);
    if (!localBranches || !localBranchNameTextField)
        return false;
    return isNewBranchNameValid(*this, localBranchNameTextField->text(), *localBranches,
                                QStringLiteral("Local branch "));
}

void TrackRemoteBranchController::controlTextDidChange() {
    if (hasSubmitButton())
        submitButton().setEnabled(!longOperationInProgress && isValid());
}

void TrackRemoteBranchController::submit() {
    if (!gitModule || !remoteBranch || isOperationInProgress || !isValid())
        return;
    const QString localName = localBranchNameTextField->text();
    const QString headName = repositoryReferences && commitStore
                                 ? repositoryReferences->headName(*commitStore).value_or(QString())
                                 : QString();
    const std::optional<LocalChangesChoice> choice =
        takeLocalChangesChoice(*localChangesOptionsView, currentKeyboardModifiers(), sheetDefaults(defaults));
    if (!choice)
        return;
    submitLocalChangesJob(
        *this, lifetime_,
        {QStringLiteral("Track '") + remoteBranch->name() + '\'', Job::Flags::logged,
         BranchSwitchOperations::trackRemoteBranch(gitModule, remoteBranch, localName, choice->force,
                                                   headName, submodulesToUpdate),
         choice->leaveAsStash, choice->mode});
}

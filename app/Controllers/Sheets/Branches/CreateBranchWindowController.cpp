/*
 * Asks for the name of a new local branch and hands its creation, with or without a checkout, to
 * one job. The check box drives the sheet's height, the local-changes options and the button's
 * title, and it decides on submit whether a local-changes choice is taken at all. A name kept for
 * the whole process links one sheet to the next: it is proposed on loading and updated when the
 * job's steps end.
 */
#include "Controllers/Sheets/Branches/CreateBranchWindowController.h"

#include "Controllers/Shared/TabContext.h"
#include "Controllers/Sheets/Branches/NewBranchName.h"
#include "Git/Commands/Operations/BranchSwitchOperations.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

std::optional<QString>& CreateBranchWindowController::unsubmittedBranchName() {
    // One value shared by all sheets of this kind, made at the first call. It lives until the
    // process ends, so the operation may keep a pointer to it after the sheet has gone.
    static std::optional<QString> name;
    return name;
}

QWidget* CreateBranchWindowController::loadWindow() {
    const BranchSheetFrame frame = makeCheckoutFrame(QStringLiteral("CreateBranchSheet"), sheetWidth);
    messageLabel->setText(QStringLiteral("Create Branch"));
    informativeLabel->setText(QStringLiteral("Create a new local branch at"));
    branchNameTextField = new AutoCompleteTextField(frame.window);
    addNewBranchNameRow(frame, *branchNameTextField, QStringLiteral("branchNameTextField"),
                        QStringLiteral("Branch name"), QStringLiteral("Branch "));
    checkoutCheckbox = new QCheckBox(QStringLiteral("Checkout new branch"), frame.window);
    connect(checkoutCheckbox, &QCheckBox::toggled, this, [this] { checkoutCheckboxChanged(); });
    frame.rows->addWidget(checkoutCheckbox);
    addLocalChangesRow(frame);
    return frame.window;
}

void CreateBranchWindowController::windowDidLoad() {
    CheckoutSheetController::windowDidLoad();
    // The tab is held weakly and may be gone by now; without it or its repository configuration
    // there is no prefix to propose, and the sheet ends as cancelled.
    const std::shared_ptr<TabContext> controller = repositoryController.lock();
    if (!controller || !controller->repositoryConfig()) {
        endSheet(TarnSheetResult::cancel());
        return;
    }
    gitPointView->setGitPoint(gitPoint.get());
    checkoutCheckbox->setChecked(sheetDefaults(defaults).value(Settings::createBranchSheetCheckout));
    fillLocalChangesRow();
    // Called although the check box has a handler: toggled is not sent when the stored state
    // equals the box's initial state, and the height would then stay unset.
    updateLocalChangesOptions();
    loadLocalBranches(branchNameTextField);
    // A remembered name or folder is checked at once, so that Submit never offers a name the rules refuse.
    proposeNewBranchName(unsubmittedBranchName(), controller->repositoryConfig()->recentNewBranchPrefix());
    updateSubmitButton();
    updateSubmitButtonTitle();
}

void CreateBranchWindowController::updateLocalChangesOptions() {
    // The choice matters only when a checkout meets local changes. With the box on and a dirty
    // working directory the window is 586 by 259, in the other three cases 586 by 191.
    const bool show = checkoutCheckbox->isChecked() && workingDirectoryIsDirty;
    localChangesOptionsView->setVisible(show);
    window()->setFixedSize(sheetWidth, show ? heightWithLocalChanges : heightWithoutLocalChanges);
}

void CreateBranchWindowController::updateSubmitButtonTitle() {
    if (hasSubmitButton())
        submitButton().setText(checkoutCheckbox->isChecked() ? QStringLiteral("Create and Checkout")
                                                             : QStringLiteral("Create"));
}

void CreateBranchWindowController::checkoutCheckboxChanged() {
    updateLocalChangesOptions();
    updateSubmitButtonTitle();
}

void CreateBranchWindowController::submit() {
    const std::shared_ptr<TabContext> controller = repositoryController.lock();
    if (!controller || !controller->gitModule()) {
        endSheet(TarnSheetResult::cancel());
        return;
    }
    if (isOperationInProgress || !isValid())
        return;
    UserDefaults& store = sheetDefaults(defaults);
    // The box's state is stored before the job starts, so it is remembered even if the creation
    // fails.
    if (!store.value(Settings::createBranchSheetCheckoutDontRemember))
        store.set(Settings::createBranchSheetCheckout, checkoutCheckbox->isChecked());
    const QString name = branchNameTextField->text();
    if (name.trimmed().isEmpty())
        return;
    const bool checkout = checkoutCheckbox->isChecked();
    // Nothing is checked out without the check box, so the hidden local-changes choice does not apply.
    const std::optional<LocalChangesChoice> choice =
        checkout ? takeLocalChangesChoice() : std::optional(LocalChangesChoice{});
    if (!choice)
        return;

    // The point's own name is preferred; gitPointSha serves only when no point was set.
    const QString start = gitPoint ? gitPoint->objectName() : gitPointSha.hexString();
    LocalChangesOperation operation = BranchSwitchOperations::createBranch(
        controller->gitModule(), name, start, checkout, choice->force, headName(), submodulesToUpdate);
    // This hooks into the operation's end, so it has to come before the operation is moved into
    // the job below.
    keepNewBranchNameOutcome(operation, unsubmittedBranchName(), name, repositoryController);
    submitLocalChanges({QStringLiteral("Create branch '") + name + '\'', Job::Flags::logged,
                        std::move(operation), choice->leaveAsStash, choice->mode});
}

#include "Controllers/Sheets/Branches/CreateBranchWindowController.h"

#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Controllers/Sheets/BranchSheetLayout.h"
#include "Controllers/Sheets/Branches/NewBranchName.h"
#include "Controls/GitReferenceFormatter.h"
#include "Controls/ReferenceNameAutoCompleteProvider.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Git/Commands/Branches/BranchSwitchOperations.h"
#include "Models/ReferenceNameRules.h"
#include "Platform/MainThread.h"
#include "Platform/PreferenceKey.h"
#include "Platform/UserDefaults.h"

std::optional<QString>& CreateBranchWindowController::unsubmittedBranchName() {
    static std::optional<QString> name;
    return name;
}

QWidget* CreateBranchWindowController::loadWindow() {
    const BranchSheetFrame frame =
        makeBranchSheetFrame(*this, QStringLiteral("CreateBranchSheet"), sheetWidth);
    messageLabel->setText(QStringLiteral("Create Branch"));
    informativeLabel->setText(QStringLiteral("Create a new local branch at"));
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    branchNameTextField = new AutoCompleteTextField(frame.window);
    branchNameTextField->setObjectName(QStringLiteral("branchNameTextField"));
    branchNameTextField->setPlaceholderText(QStringLiteral("Branch name"));
    GitReferenceFormatter(defaults).attach(*branchNameTextField);
    connect(branchNameTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    frame.rows->addWidget(branchNameTextField);
    checkoutCheckbox = new QCheckBox(QStringLiteral("Checkout new branch"), frame.window);
    connect(checkoutCheckbox, &QCheckBox::toggled, this, [this] { checkoutCheckboxChanged(); });
    frame.rows->addWidget(checkoutCheckbox);
    localChangesOptionsView = new LocalChangesOptionsView(frame.window);
    frame.rows->addWidget(localChangesOptionsView);
    return frame.window;
}

void CreateBranchWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    const std::shared_ptr<RepositoryControllerInterface> controller = repositoryController.lock();
    setupStandardLayoutWithIcon();
    if (!controller || !controller->repositoryConfig()) {
        endSheet(TarnSheetResult::cancel());
        return;
    }
    UserDefaults& store = sheetDefaults(defaults);
    gitPointView->setGitPoint(gitPoint.get());
    checkoutCheckbox->setChecked(store.boolForKey(rawValue(PreferenceKey::createBranchSheetCheckout)));
    localChangesOptionsView->preselect(store.boolForKey(rawValue(PreferenceKey::checkoutStashAndReapply)));
    updateLocalChangesOptions();
    localBranches = repositoryReferences ? repositoryReferences->localBranches()
                                         : std::vector<std::shared_ptr<const LocalBranch>>{};
    std::vector<std::shared_ptr<const Reference>> branches;
    if (repositoryReferences) {
        for (const auto& reference : repositoryReferences->items()) {
            if (std::dynamic_pointer_cast<const Branch>(reference))
                branches.push_back(reference);
        }
    }
    branchNameTextField->setAutoCompleteProvider(
        ReferenceNameAutoCompleteProvider::makeAutoCompleteSource(branches));
    // A remembered name or folder is checked at once, so that Submit never offers a name the rules refuse.
    if (const std::optional<QString>& unsubmitted = unsubmittedBranchName())
        branchNameTextField->setText(*unsubmitted);
    else if (const std::optional<QString>& prefix = controller->repositoryConfig()->recentNewBranchPrefix())
        branchNameTextField->setText(*prefix);
    controlTextDidChange();
    updateSubmitButtonTitle();
}

void CreateBranchWindowController::updateLocalChangesOptions() {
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

bool CreateBranchWindowController::isValid() {
    setStatus(SheetStatus::idle);
    if (!localBranches || !branchNameTextField)
        return false;
    return isNewBranchNameValid(*this, branchNameTextField->text(), *localBranches,
                                QStringLiteral("Branch "));
}

void CreateBranchWindowController::controlTextDidChange() {
    if (hasSubmitButton())
        submitButton().setEnabled(!longOperationInProgress && isValid());
}

void CreateBranchWindowController::submit() {
    const std::shared_ptr<RepositoryControllerInterface> controller = repositoryController.lock();
    if (!controller || !controller->gitModule()) {
        endSheet(TarnSheetResult::cancel());
        return;
    }
    if (isOperationInProgress || !isValid())
        return;
    UserDefaults& store = sheetDefaults(defaults);
    if (!store.boolForKey(rawValue(PreferenceKey::createBranchSheetCheckoutDontRemember)))
        store.set(rawValue(PreferenceKey::createBranchSheetCheckout), checkoutCheckbox->isChecked());
    const QString name = branchNameTextField->text();
    if (name.trimmed().isEmpty())
        return;
    const QString headName = repositoryReferences && commitStore
                                 ? repositoryReferences->headName(*commitStore).value_or(QString())
                                 : QString();
    const bool checkout = checkoutCheckbox->isChecked();
    // Nothing is checked out without the check box, so the hidden local-changes choice does not apply.
    const std::optional<LocalChangesChoice> choice =
        checkout ? takeLocalChangesChoice(*localChangesOptionsView, currentKeyboardModifiers(), store)
                 : std::optional(LocalChangesChoice{});
    if (!choice)
        return;

    const QString start = gitPoint ? gitPoint->objectName() : gitPointSha.hexString();
    LocalChangesOperation operation = BranchSwitchOperations::createBranch(
        controller->gitModule(), name, start, checkout, choice->force, headName, submodulesToUpdate);
    const QPointer<CreateBranchWindowController> weakSelf(this);
    operation.stepsDidEnd = [weakSelf, name](const GitResult<>& result) {
        runOnMain([weakSelf, name, succeeded = result.has_value()] {
            if (succeeded) {
                unsubmittedBranchName().reset();
                if (const auto controller = weakSelf ? weakSelf->repositoryController.lock() : nullptr)
                    saveRecentNewBranchPrefix(*controller, name);
            } else if (weakSelf) {
                unsubmittedBranchName() = weakSelf->branchNameTextField->text();
            }
        });
    };
    submitLocalChangesJob(*this, lifetime_,
                          {QStringLiteral("Create branch '") + name + '\'', Job::Flags::logged,
                           std::move(operation), choice->leaveAsStash, choice->mode});
}

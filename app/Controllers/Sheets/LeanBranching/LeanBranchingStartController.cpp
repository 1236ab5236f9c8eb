#include "Controllers/Sheets/LeanBranching/LeanBranchingStartController.h"

#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Controllers/Sheets/BranchSheetLayout.h"
#include "Controllers/Sheets/Branches/NewBranchName.h"
#include "Controls/GitReferenceFormatter.h"
#include "Controls/ReferenceNameAutoCompleteProvider.h"
#include "Git/Commands/Branches/BranchSwitchOperations.h"
#include "Models/ReferenceNameRules.h"
#include "Platform/MainThread.h"
#include "Platform/PreferenceKey.h"
#include "Platform/UserDefaults.h"

std::optional<QString>& LeanBranchingStartController::rememberedBranchName() {
    static std::optional<QString> name;
    return name;
}

QWidget* LeanBranchingStartController::loadWindow() {
    const BranchSheetFrame frame =
        makeBranchSheetFrame(*this, QStringLiteral("LeanBranchingStartController"), 586);
    messageLabel->setText(QStringLiteral("Start Branch"));
    informativeLabel->setText(QStringLiteral("Create a new branch from the main branch and switch to it"));
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    branchNameTextField = new AutoCompleteTextField(frame.window);
    branchNameTextField->setObjectName(QStringLiteral("branchNameTextField"));
    branchNameTextField->setPlaceholderText(QStringLiteral("Branch name"));
    GitReferenceFormatter(defaults).attach(*branchNameTextField);
    connect(branchNameTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    frame.rows->addWidget(branchNameTextField);
    localChangesOptionsView = new LocalChangesOptionsView(frame.window);
    frame.rows->addWidget(localChangesOptionsView);
    return frame.window;
}

void LeanBranchingStartController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Create"));
    gitPointView->setGitPoint(mainBranch.get());
    UserDefaults& store = sheetDefaults(defaults);
    localChangesOptionsView->preselect(store.boolForKey(rawValue(PreferenceKey::checkoutStashAndReapply)));
    localChangesOptionsView->setVisible(workingDirectoryIsDirty);
    if (const std::optional<QString>& remembered = rememberedBranchName())
        branchNameTextField->setText(*remembered);
    else if (recentNewBranchPrefix)
        branchNameTextField->setText(*recentNewBranchPrefix);
    localBranches = repositoryReferences ? repositoryReferences->localBranches()
                                         : std::vector<std::shared_ptr<const LocalBranch>>{};
    std::vector<std::shared_ptr<const Reference>> branches;
    if (repositoryReferences)
        for (const auto& reference : repositoryReferences->items())
            if (std::dynamic_pointer_cast<const Branch>(reference))
                branches.push_back(reference);
    branchNameTextField->setAutoCompleteProvider(
        ReferenceNameAutoCompleteProvider::makeAutoCompleteSource(branches));
    controlTextDidChange();
}

bool LeanBranchingStartController::isValid() {
    setStatus(SheetStatus::idle);
    if (!localBranches || !branchNameTextField)
        return false;
    return isNewBranchNameValid(*this, branchNameTextField->text(), *localBranches,
                                QStringLiteral("Branch "));
}

void LeanBranchingStartController::controlTextDidChange() {
    if (hasSubmitButton())
        submitButton().setEnabled(!longOperationInProgress && isValid());
}

void LeanBranchingStartController::submit() {
    if (!gitModule || !mainBranch || !branchNameTextField || isOperationInProgress)
        return;
    const QString name = branchNameTextField->text();
    if (name.trimmed().isEmpty())
        return;
    const QString fromName = repositoryReferences && commitStore
                                 ? repositoryReferences->headName(*commitStore).value_or(QString())
                                 : QString();
    const std::optional<LocalChangesChoice> choice =
        takeLocalChangesChoice(*localChangesOptionsView, currentKeyboardModifiers(), sheetDefaults(defaults));
    if (!choice)
        return;
    LocalChangesOperation operation = BranchSwitchOperations::createBranch(
        gitModule, name, mainBranch->fullReference(), true, choice->force, fromName, submodulesToUpdate);
    const QPointer<LeanBranchingStartController> weakSelf(this);
    operation.stepsDidEnd = [weakSelf](const GitResult<>& result) {
        runOnMain([weakSelf, succeeded = result.has_value()] {
            if (!weakSelf)
                return;
            if (succeeded) {
                rememberedBranchName().reset();
                if (const auto controller = weakSelf->repositoryController.lock())
                    saveRecentNewBranchPrefix(*controller, weakSelf->branchNameTextField->text());
            } else {
                rememberedBranchName() = weakSelf->branchNameTextField->text();
            }
        });
    };
    submitLocalChangesJob(*this, lifetime_,
                          {QStringLiteral("Create branch '") + name + '\'', Job::Flags::logged,
                           std::move(operation), choice->leaveAsStash, choice->mode});
}

/*
 * Supplies the shared rows and checks of sheets that switch the working tree. A sheet makes its
 * frame first and adds the rows it needs to it; loadLocalBranches() and fillLocalChangesRow() then
 * fill them from the repository's state. isValid() judges the new branch's name against the
 * branches loaded, and submitLocalChanges() hands the finished operation to a sheet job.
 */
#include "Controllers/SheetFramework/CheckoutSheetController.h"

#include "Controllers/SheetFramework/SheetJob.h"
#include "Controls/AutoCompleteTextField.h"
#include "Controls/GitReferenceFormatter.h"
#include "Controls/ReferenceNameAutoCompleteProvider.h"
#include "Models/ReferenceNameRules.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

void completeWithBranchFolders(AutoCompleteTextField& field, const RepositoryReferences& references) {
    std::vector<std::shared_ptr<const Reference>> branches;
    for (const auto& reference : references.items()) {
        // Only branches are offered for completion; tags and other kinds of reference fail the
        // cast and are left out.
        if (std::dynamic_pointer_cast<const Branch>(reference))
            branches.push_back(reference);
    }
    field.setAutoCompleteProvider(ReferenceNameAutoCompleteProvider::makeAutoCompleteSource(branches));
}

BranchSheetFrame CheckoutSheetController::makeCheckoutFrame(const QString& objectName, int width) {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, objectName, width);
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    return frame;
}

// Besides adding the row, this switches on the name check: isValid() leaves the decision to the
// base class while existsStart_ is empty. The layout gives the field to the frame's window as its
// parent.
void CheckoutSheetController::addNewBranchNameRow(const BranchSheetFrame& frame, QLineEdit& field,
                                                  const QString& objectName, const QString& placeholder,
                                                  const QString& existsStart) {
    field.setObjectName(objectName);
    field.setPlaceholderText(placeholder);
    GitReferenceFormatter(defaults).attach(field);
    updateSubmitButtonOn(&field, &QLineEdit::textChanged);
    frame.rows->addWidget(&field);
    nameField_ = &field;
    existsStart_ = existsStart;
}

void CheckoutSheetController::proposeNewBranchName(const std::optional<QString>& remembered,
                                                   const std::optional<QString>& recentPrefix) {
    // A remembered name wins over the prefix whenever it is present, even if it is an empty
    // string. With "feature/login" remembered and "feature/" as the prefix, the field gets
    // "feature/login"; with neither, or without a name row, nothing changes.
    if (const std::optional<QString>& proposal = remembered ? remembered : recentPrefix;
        proposal && nameField_)
        nameField_->setText(*proposal);
}

void CheckoutSheetController::addLocalChangesRow(const BranchSheetFrame& frame) {
    localChangesOptionsView = new LocalChangesOptionsView(frame.window);
    frame.rows->addWidget(localChangesOptionsView);
}

void CheckoutSheetController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
}

void CheckoutSheetController::loadLocalBranches(AutoCompleteTextField* completion) {
    // Without references the list is set but empty, which differs from not loaded: isValid()
    // refuses every name until this has run, and afterwards compares with the branches as they
    // were at this call.
    localBranches = repositoryReferences ? repositoryReferences->localBranches()
                                         : std::vector<std::shared_ptr<const LocalBranch>>{};
    if (completion)
        completeWithBranchFolders(*completion, repositoryReferences ? *repositoryReferences
                                                                    : *RepositoryReferences::empty());
}

void CheckoutSheetController::fillLocalChangesRow() {
    // The stored choice is applied even when the row is hidden for a clean working directory,
    // since takeLocalChangesChoice() reads the view either way.
    localChangesOptionsView->preselect(sheetDefaults(defaults).value(Settings::checkoutStashAndReapply));
    localChangesOptionsView->setVisible(workingDirectoryIsDirty);
}

bool CheckoutSheetController::isValid() {
    if (existsStart_.isEmpty())
        return TarnSheetController::isValid();
    // Clears the message of the previous check first, so that an emptied field shows no stale
    // error.
    setStatus(SheetStatus::idle);
    if (!localBranches || !nameField_)
        return false;
    const QString typed = nameField_->text();
    if (typed.isEmpty())
        return false;
    if (const std::optional<QString> message = validateReferenceName(typed)) {
        setStatus(SheetStatus::error, *message);
        return false;
    }
    // Names are compared without regard to case, so typing "Fix" is refused when "fix" exists:
    // where Git keeps branches as files, a file system that ignores case cannot hold both.
    const QString lowered = typed.toLower();
    for (const auto& branch : *localBranches) {
        if (branch->name().toLower() == lowered) {
            // The start has to bring its own trailing space: "Branch " and "main" give "Branch
            // main already exists".
            setStatus(SheetStatus::warning, existsStart_ + typed + QStringLiteral(" already exists"));
            return false;
        }
    }
    return true;
}

QString CheckoutSheetController::headName() const {
    return repositoryReferences && commitStore
               ? repositoryReferences->headName(*commitStore).value_or(QString())
               : QString();
}

std::optional<LocalChangesChoice> CheckoutSheetController::takeLocalChangesChoice() {
    // The leading :: is needed because this method hides the free function of the same name. The
    // modifier keys are read at this moment, so call it while handling the submit, not later.
    return ::takeLocalChangesChoice(*localChangesOptionsView, currentKeyboardModifiers(),
                                    sheetDefaults(defaults));
}

void CheckoutSheetController::submitLocalChanges(LocalChangesSubmission submission) {
    // Copied out before the call, because the operation is moved into the job body below and
    // arguments are evaluated in no fixed order; reading the module there could find it already
    // moved away.
    std::shared_ptr<const GitModule> module = submission.operation.gitModule;
    runSheetJob(
        *this, std::move(module),
        {.title = std::move(submission.name),
         .flags = submission.flags,
         .alsoDisabled = std::move(submission.alsoDisabled),
         .canceledEndsWithSuccess = true,
         .restore = std::move(submission.restore)},
        localChangesJobBody(std::move(submission.operation), submission.leaveAsStash, submission.mode));
}

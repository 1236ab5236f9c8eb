/*
 * Checks a new branch name as it is typed and hands it to renameBranch, together with the upstream
 * when that is to be renamed too. windowDidLoad gathers the local and remote branches that isValid
 * later compares against, and decides whether the remote rename is offered at all. Edits to the
 * name and toggles of the box both refresh the Rename button, and isValid sets the status text
 * along the way. submit runs isValid once more before it builds the request.
 */
#include "Controllers/Sheets/Branches/RenameLocalBranchWindowController.h"

#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/CheckoutSheetController.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Branches/BranchReferenceSheetSupport.h"
#include "Controls/GitReferenceFormatter.h"
#include "Extensions/Bt/CommitStore.h"
#include "Models/ReferenceNameRules.h"

using namespace BranchReferenceOperations;

RenameLocalBranchWindowController::RenameLocalBranchWindowController(
    std::weak_ptr<TabContext> repositoryController,
    std::shared_ptr<const RepositoryReferences> repositoryReferences,
    std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const LocalBranch> branch,
    std::optional<QString> newName)
    : repositoryController_(std::move(repositoryController))
    , repositoryReferences_(std::move(repositoryReferences))
    , gitModule_(std::move(gitModule))
    , branch_(std::move(branch))
    , newName_(std::move(newName)) {}

QWidget* RenameLocalBranchWindowController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("RenameLocalBranchSheet"), 520);
    messageLabel->setText(QStringLiteral("Rename Branch"));
    informativeLabel->setText(QStringLiteral("Enter a new name for the branch"));
    newBranchNameTextField = new AutoCompleteTextField(frame.window);
    newBranchNameTextField->setObjectName(QStringLiteral("newBranchNameTextField"));
    // The field has no label of its own, so this name is what a screen reader can announce.
    newBranchNameTextField->setAccessibleName(QStringLiteral("New branch name"));
    // The new name is typed like any other branch name: what cannot stand in it is rewritten as typed.
    const auto controller = repositoryController_.lock();
    // The tab may already be gone, in which case the formatter gets no settings.
    GitReferenceFormatter(controller ? &controller->settingsDefaults() : nullptr)
        .attach(*newBranchNameTextField);
    updateSubmitButtonOn(newBranchNameTextField, &QLineEdit::textChanged);
    frame.rows->addWidget(newBranchNameTextField);
    renameRemoteBranchCheckbox = new QCheckBox(frame.window);
    // The box decides whether names on the remote count as taken, so toggling it can change the
    // verdict on a name that has not changed.
    updateSubmitButtonOn(renameRemoteBranchCheckbox, &QCheckBox::toggled);
    frame.rows->addWidget(renameRemoteBranchCheckbox);
    return frame.window;
}

void RenameLocalBranchWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Rename"));
    if (repositoryReferences_) {
        localBranches_ = repositoryReferences_->localBranches();
        remoteBranches_ = repositoryReferences_->remoteBranches();
        completeWithBranchFolders(*newBranchNameTextField, *repositoryReferences_);
    }
    if (branch_) {
        const auto upstream = upstreamBranch(*branch_, remoteBranches_);
        // The remote rename is offered only while both sides carry the same name: main tracking
        // main on origin qualifies, main tracking trunk does not.
        if (upstream && upstream->shortName() == branch_->name()) {
            remoteBranch_ = upstream;
            const auto controller = repositoryController_.lock();
            // Notes the commit the upstream pointed to when the sheet loaded, to be sent along
            // with the request. It keeps its initial value when the tab or its commit store is
            // gone.
            if (controller && controller->commitStore())
                remoteBranchId_ = controller->commitStore()->sha(upstream->oidHandle()).hexString();
        }
    }
    renameRemoteBranchCheckbox->setVisible(remoteBranch_ != nullptr);
    if (remoteBranch_)
        renameRemoteBranchCheckbox->setText(QStringLiteral("Also rename '") + remoteBranch_->name() + '\'');
    // A name given by the opener wins over the branch's present one. Set only after the branch
    // lists and remoteBranch_ are filled, because the change signal can lead to a check that reads
    // them.
    newBranchNameTextField->setText(newName_.value_or(branch_ ? branch_->name() : QString()));
    // Needed besides the signal above: setting a text equal to the current one, such as an empty
    // one, emits no textChanged.
    updateSubmitButton();
}

// Not a pure test: each call rewrites the status. It starts from idle so that the message for an
// earlier name does not linger, and an empty name is refused without any message.
bool RenameLocalBranchWindowController::isValid() {
    setStatus(SheetStatus::idle);
    if (!newBranchNameTextField || !branch_)
        return false;
    const QString typed = newBranchNameTextField->text();
    if (typed.isEmpty())
        return false;
    const QString lowered = typed.toLower();
    if (remoteBranch_ && renameRemoteBranchCheckbox->isChecked()) {
        // Only a caution: if the checks below pass, the method returns true with this warning
        // still showing.
        setStatus(SheetStatus::warning,
                  QStringLiteral("Renaming can break tracking references for other users"));
        const std::optional<QString> upstreamRemote = branch_->upstreamRemote();
        // Only the upstream's own remote counts. With the upstream on origin, a branch fix on
        // origin blocks the name fix, while one on another remote does not.
        for (const auto& remoteBranch : remoteBranches_) {
            if (remoteBranch->shortName().toLower() == lowered && upstreamRemote &&
                *upstreamRemote == remoteBranch->remote()) {
                setStatus(SheetStatus::warning, QStringLiteral("Branch ") + remoteBranch->name() +
                                                    QStringLiteral(" already exists"));
                return false;
            }
        }
    }
    if (lowered == branch_->name())
        return false;
    if (const std::optional<QString> message = validateReferenceName(lowered)) {
        setStatus(SheetStatus::error, *message);
        return false;
    }
    // Both sides are lowered, so typing Fix is refused when a local branch fix exists; the message
    // shows the name as typed.
    for (const auto& branch : localBranches_) {
        if (branch->name().toLower() == lowered) {
            setStatus(SheetStatus::warning,
                      QStringLiteral("Branch ") + typed + QStringLiteral(" already exists"));
            return false;
        }
    }
    return true;
}

void RenameLocalBranchWindowController::submit() {
    if (isOperationInProgress || !branch_ || !isValid())
        return;
    // The name goes out with the case it was typed in; the lowered form serves the checks only, so
    // Fix-1 is not turned into fix-1.
    const QString name = newBranchNameTextField->text();
    if (name.isEmpty())
        return;
    auto lists = std::make_shared<ReferenceLists>(
        BranchReferenceSheetSupport::referenceLists(repositoryReferences_.get()));
    // Starts without a remote branch, which leaves the rename local; the branch is added only when
    // the box is ticked. The noted commit id is passed in both cases.
    RenameBranchRequest request{branch_->name(), name, nullptr, remoteBranchId_};
    if (remoteBranch_ && renameRemoteBranchCheckbox->isChecked())
        request.remoteBranch = remoteBranch_;
    runSheetJob(*this, gitModule_,
                {.title = QStringLiteral("Rename branch '") + name + '\'',
                 .flags = Job::Flags::logged,
                 .aroundEnd = BranchReferenceSheetSupport::storingReferenceListsOnSuccess(
                     repositoryController_, lists)},
                [module = gitModule_, request, lists](JobMonitor& monitor, const SheetJobStatus& status) {
                    // Uses captured copies, and the same lists object that the end hook stores
                    // after success, so nothing is read from the controller while the job runs.
                    return renameBranch(monitor, *module, request, *lists, status);
                });
}

/*
 * Lets the user pick a folder for a new worktree of a branch and creates it in a job. The
 * constructor works out the container folder, windowDidLoad turns it into a proposed path in the
 * text field, and from then on the field is what counts: worktreePath resolves its text for both
 * the check and the submit. One class serves local and remote branches; remoteBranch_ is set for
 * the remote sheet alone, and branch_ may then be null. The job works on copies taken at submit
 * and does not touch the sheet's fields.
 */
#include "Controllers/Sheets/Branches/CheckoutBranchAsWorktreeController.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Git/Commands/Operations/BranchReferenceOperations.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"

using namespace BranchReferenceOperations;

// Without a git module the container stays empty, worktreePath returns an empty path and the sheet
// can never be submitted.
CheckoutBranchAsWorktreeController::CheckoutBranchAsWorktreeController(
    std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const RepositoryWorktrees> worktrees,
    std::shared_ptr<const LocalBranch> branch, SubmodulesToUpdate submodulesToUpdate)
    : homeFolder(QDir::homePath())
    , gitModule_(std::move(gitModule))
    , worktrees_(std::move(worktrees))
    , branch_(std::move(branch))
    , submodulesToUpdate_(std::move(submodulesToUpdate)) {
    // The namespace must be spelled out despite the using directive, because inside the class the
    // plain name finds the member function worktreesContainer() first. The member gitModule_ is
    // tested since the parameter has already been moved from.
    if (gitModule_)
        worktreesContainer_ = BranchReferenceOperations::worktreesContainer(*gitModule_);
}

CheckoutBranchAsWorktreeController::CheckoutBranchAsWorktreeController(
    std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const RepositoryWorktrees> worktrees,
    std::shared_ptr<const RemoteBranch> remoteBranch, std::shared_ptr<const LocalBranch> localBranch,
    SubmodulesToUpdate submodulesToUpdate)
    : CheckoutBranchAsWorktreeController(std::move(gitModule), std::move(worktrees), std::move(localBranch),
                                         std::move(submodulesToUpdate)) {
    // Set in the body because a constructor that delegates to another cannot initialise members
    // itself.
    remoteBranch_ = std::move(remoteBranch);
}

QString CheckoutBranchAsWorktreeController::checkName() const {
    if (remoteBranch_)
        return remoteBranch_->shortName();
    return branch_ ? branch_->name() : QString();
}

QWidget* CheckoutBranchAsWorktreeController::loadWindow() {
    const BranchSheetFrame frame =
        makeBranchSheetFrame(*this, QStringLiteral("CheckoutBranchAsWorktreeSheet"), 560);
    messageLabel->setText(QStringLiteral("Checkout Branch As Worktree"));
    informativeLabel->setText(QStringLiteral("Create a new worktree for"));
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    auto* row = new QHBoxLayout;
    pathTextField = new QLineEdit(frame.window);
    pathTextField->setObjectName(QStringLiteral("pathTextField"));
    pathTextField->setAccessibleName(QStringLiteral("Worktree folder"));
    updateSubmitButtonOn(pathTextField, &QLineEdit::textChanged);
    row->addWidget(pathTextField, 1);
    selectParentDirectoryButton = new QPushButton(QStringLiteral("Choose\u2026"), frame.window);
    connect(selectParentDirectoryButton, &QPushButton::clicked, this, [this] { selectParentDirectory(); });
    row->addWidget(selectParentDirectoryButton);
    frame.rows->addLayout(row);
    return frame.window;
}

// Fills the widgets that loadWindow made. The button is updated last, when the proposed path is
// already in the field.
void CheckoutBranchAsWorktreeController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Create"));
    if (remoteBranch_)
        gitPointView->setGitPoint(remoteBranch_.get());
    else
        gitPointView->setGitPoint(branch_.get());
    // The constructor set the container before the field existed; passing the same value again
    // writes the proposal into it.
    setWorktreesContainer(worktreesContainer_);
    updateSubmitButton();
}

// Replaces the whole text of the field, including a path typed by hand. Before the window is
// loaded only the container is remembered.
void CheckoutBranchAsWorktreeController::setWorktreesContainer(const QString& container) {
    worktreesContainer_ = container;
    if (pathTextField)
        pathTextField->setText(
            homeRelativeText(proposedWorktreePath(worktreesContainer_, checkName()), homeFolder));
}

void CheckoutBranchAsWorktreeController::selectParentDirectory() {
    // The container may not exist yet, and then the dialog opens in its parent: for a missing
    // "/work/tarn-worktrees" that is "/work".
    const QString start = QDir(worktreesContainer_).exists() ? worktreesContainer_
                                                             : QFileInfo(worktreesContainer_).absolutePath();
    const QString chosen = QFileDialog::getExistingDirectory(window(), QString(), start);
    // An empty string means that the dialog was canceled; the field then keeps its text.
    if (!chosen.isEmpty())
        setWorktreesContainer(chosen);
}

QString CheckoutBranchAsWorktreeController::worktreePath() const {
    if (!pathTextField || !gitModule_)
        return {};
    return resolveWorktreePath(pathTextField->text(), gitModule_->path(), homeFolder);
}

// Clears the status first, so that a warning from an earlier check does not outlive its cause. A
// blank path makes the sheet invalid without a message.
bool CheckoutBranchAsWorktreeController::isValid() {
    setStatus(SheetStatus::idle);
    const QString name = checkName();
    // The worktrees are keyed by full reference, so "topic/a" is looked up as
    // "refs/heads/topic/a". Without a worktree list this check is skipped.
    if (worktrees_ && worktrees_->worktreesByFullReference().contains(QStringLiteral("refs/heads/") + name)) {
        setStatus(SheetStatus::warning,
                  QStringLiteral("Worktree '") + name + QStringLiteral("' already exists"));
        return false;
    }
    return !worktreePath().isEmpty();
}

// Does nothing while a job is running, so a second submit cannot start another. The path is
// resolved once into the request, and the folder created and the one handed to openWorktree are
// therefore the same.
void CheckoutBranchAsWorktreeController::submit() {
    if (isOperationInProgress || !isValid() || !gitModule_)
        return;
    AddWorktreeRequest request{worktreePath(), std::nullopt, {}, {}};
    // A local branch takes precedence: when the remote sheet has one, it is checked out and no new
    // branch is asked for. With a remote branch alone, the request names a new branch after its
    // short name and gives the remote branch it comes from.
    if (branch_)
        request.localBranchName = branch_->name();
    if (remoteBranch_ && !branch_) {
        request.newBranchName = remoteBranch_->shortName();
        request.remoteBranchName = remoteBranch_->name();
    }
    const QString name = remoteBranch_ ? QStringLiteral("Checkout Remote Branch As Worktree")
                                       : QStringLiteral("Checkout Branch As Worktree");
    runSheetJob(*this, gitModule_,
                {.title = name,
                 .flags = Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                 .inProgressText = QStringLiteral("Creating worktree\u2026"),
                 .aroundEnd =
                     [open = openWorktree, path = request.path](const GitResult<>& result,
                                                                const std::function<void()>& end) {
                         if (result && open)
                             open(path);
                         end();
                     }},
                [module = gitModule_, request, submodules = submodulesToUpdate_, copy = copyWorktreeSettings](
                    JobMonitor& monitor, const SheetJobStatus& status) -> GitResult<> {
                    // The current module is passed as the source of the settings; null means that
                    // nothing is copied.
                    const auto made = addWorktree(monitor, *module, request, copy ? module.get() : nullptr);
                    if (!made)
                        return std::unexpected(made.error());
                    if (!submodules.submodules.empty()) {
                        status(QStringLiteral("Updating submodules\u2026"));
                        // The step is announced twice, since the sheet's status text and the job's
                        // monitor are separate displays.
                        monitor.update(0, QStringLiteral("Updating submodules\u2026"),
                                       JobMonitorState::inProgress);
                        // The worktree has been created by now, yet an error here is the result of
                        // the whole job, so openWorktree is not called. The command runs in the
                        // new worktree and gets the common git directory, which linked worktrees
                        // share with the main one.
                        if (GitResult<> updated = UpdateSubmodulesGitCommand::execute(
                                **made, submodules, module->commonGitDir(), monitor);
                            !updated)
                            return updated;
                    }
                    return {};
                });
}

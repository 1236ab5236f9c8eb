/*
 * Runs three sheets that collect input for a git operation and hand it to a background job. In
 * each, loadWindow builds the widgets, windowDidLoad fills and connects them, and submit checks
 * the input again and starts the job through runSheetJob. Job lambdas capture copies of the texts
 * and a shared pointer to the module, never a widget, because they work away from the sheet. The
 * create and submodule sheets derive one field from another, so the order of setting texts,
 * connecting signals and refreshing the submit button matters there.
 */
#include "Controllers/Sheets/Worktrees/WorktreeSheets.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Worktrees/WorktreeSheetSupport.h"
#include "Controls/GitReferenceFormatter.h"
#include "Controls/ReferenceNameAutoCompleteProvider.h"
#include "Git/Commands/Operations/BranchReferenceOperations.h"
#include "Git/Commands/Operations/WorktreeOperations.h"
#include "Git/Commands/Worktrees/RemoveWorktreeGitCommand.h"
#include "Models/RepositoryUrl.h"

namespace {

// Shared by the two sheets that add something; deleting a worktree uses the logged flag alone.
const Job::Flags kAfterSheetFlags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};

// Returns the field it was given, so a caller can create, place and store it in one expression.
// The minimum label width is the same as in the rows built by hand in the create sheet, which
// keeps the columns aligned; change them together.
QLineEdit* addField(QVBoxLayout* rows, QWidget* window, const QString& label, QLineEdit* field) {
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(label, window);
    title->setMinimumWidth(90);
    // The label names the field for a screen reader.
    title->setBuddy(field);
    row->addWidget(title);
    row->addWidget(field, 1);
    rows->addLayout(row);
    return field;
}

} // namespace

// MARK: - Create worktree

CreateWorktreeController::CreateWorktreeController(
    std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const LocalBranch> startBranch,
    std::shared_ptr<const RepositoryWorktrees> worktrees,
    std::vector<std::shared_ptr<const LocalBranch>> localBranches, std::shared_ptr<CommitStore> commitStore,
    std::optional<OidHandle> headOidHandle, SubmodulesToUpdate submodulesToUpdate, QString worktreesContainer)
    : homeFolder(QDir::homePath())
    , gitModule_(std::move(gitModule))
    , startBranch_(std::move(startBranch))
    , worktrees_(std::move(worktrees))
    , localBranches_(std::move(localBranches))
    , commitStore_(std::move(commitStore))
    , headOidHandle_(headOidHandle)
    , submodulesToUpdate_(std::move(submodulesToUpdate))
    , worktreesContainer_(std::move(worktreesContainer)) {}

// The frame is made first because its window is the parent of the widgets and its rows take the
// layouts. The start and folder rows are built by hand, as addField takes only a line edit and has
// no place for the Choose button.
QWidget* CreateWorktreeController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("CreateWorktreeSheet"), 560);
    messageLabel->setText(QStringLiteral("Create Worktree"));
    informativeLabel->setText(QStringLiteral("Check a new branch out in a linked worktree of its own"));
    auto* branchRow = new QHBoxLayout;
    auto* startLabel = new QLabel(QStringLiteral("Start at:"), frame.window);
    startLabel->setMinimumWidth(90);
    branchRow->addWidget(startLabel);
    branchesPopUpButton = new QComboBox(frame.window);
    startLabel->setBuddy(branchesPopUpButton);
    branchRow->addWidget(branchesPopUpButton, 1);
    frame.rows->addLayout(branchRow);
    branchNameTextField = new AutoCompleteTextField(frame.window);
    GitReferenceFormatter().attach(*branchNameTextField);
    addField(frame.rows, frame.window, QStringLiteral("New branch:"), branchNameTextField);
    auto* pathRow = new QHBoxLayout;
    auto* pathLabel = new QLabel(QStringLiteral("Folder:"), frame.window);
    pathLabel->setMinimumWidth(90);
    pathRow->addWidget(pathLabel);
    pathTextField = new QLineEdit(frame.window);
    pathLabel->setBuddy(pathTextField);
    pathRow->addWidget(pathTextField, 1);
    selectParentDirectoryButton = new QPushButton(QStringLiteral("Choose\u2026"), frame.window);
    pathRow->addWidget(selectParentDirectoryButton);
    frame.rows->addLayout(pathRow);
    return frame.window;
}

// The pop-up gets one item per local branch in the order of localBranches_, so an item's index is
// also the index into that vector. submit relies on this; sorting or filtering the items alone
// would start the worktree at the wrong commit.
void CreateWorktreeController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Create"));
    branchesPopUpButton->clear();
    int selected = -1;
    for (int index = 0; index < static_cast<int>(localBranches_.size()); ++index) {
        branchesPopUpButton->addItem(localBranches_[static_cast<size_t>(index)]->name());
        // Compared by full reference, not by pointer, so a startBranch_ that is a different object
        // for the same branch still matches.
        if (startBranch_ &&
            localBranches_[static_cast<size_t>(index)]->fullReference() == startBranch_->fullReference())
            selected = index;
    }
    // Needed for -1 too: a combo box selects its first item when it is filled, and -1 clears that.
    // submit then starts at HEAD instead of a branch.
    branchesPopUpButton->setCurrentIndex(selected);
    std::vector<std::shared_ptr<const Reference>> references(localBranches_.begin(), localBranches_.end());
    branchNameTextField->setAutoCompleteProvider(
        ReferenceNameAutoCompleteProvider::makeAutoCompleteSource(references));
    // updatePath comes first because the submit check reads the path field, which must already
    // hold the path for the new name.
    connect(branchNameTextField, &QLineEdit::textChanged, this, [this] {
        updatePath();
        updateSubmitButton();
    });
    // textEdited fires for typing only, not for the setText in updatePath, so code that changes
    // the path has to refresh the button itself.
    updateSubmitButtonOn(pathTextField, &QLineEdit::textEdited);
    connect(selectParentDirectoryButton, &QPushButton::clicked, this, [this] {
        // The dialog opens at the parent of the current container: for /w/app-worktrees it starts
        // in /w. A canceled dialog returns an empty string and leaves the container as it was.
        const QString chosen =
            QFileDialog::getExistingDirectory(window(), QStringLiteral("Choose the folder for worktrees"),
                                              QFileInfo(worktreesContainer_).absolutePath());
        if (!chosen.isEmpty())
            setWorktreesContainer(chosen);
    });
    updatePath();
    updateSubmitButton();
}

// Resolves the text of the field rather than the proposed path, so a path typed by hand counts. It
// uses the same homeFolder with which updatePath shortens the text; with two different folders the
// shown path and the resolved one could differ.
QString CreateWorktreeController::path() const {
    return BranchReferenceOperations::resolveWorktreePath(pathTextField ? pathTextField->text() : QString(),
                                                          gitModule_ ? gitModule_->path() : QString(),
                                                          homeFolder);
}

// Can be called before the window is loaded: updatePath then returns early, and windowDidLoad
// fills the field from the stored container.
void CreateWorktreeController::setWorktreesContainer(const QString& container) {
    worktreesContainer_ = container;
    updatePath();
}

// Overwrites the path field each time, so a path typed by hand lasts only until the name or the
// container changes. With an empty name the container itself is shown.
void CreateWorktreeController::updatePath() {
    // loadWindow creates the name field before the path field, so this one test covers both.
    if (!pathTextField)
        return;
    const QString name = branchNameTextField->text();
    const QString candidate =
        name.isEmpty() ? worktreesContainer_
                       : BranchReferenceOperations::proposedWorktreePath(worktreesContainer_, name);
    pathTextField->setText(BranchReferenceOperations::homeRelativeText(candidate, homeFolder));
}

// The running operation is tested first, so that isValid is not reached then: it resets the status
// line, which would wipe the job's text.
bool CreateWorktreeController::canSubmit() {
    return !isOperationInProgress && isValid();
}

// Has a side effect: the status is set to idle and then to the problem found, if there is one, so
// a message for an earlier name does not linger. An empty name or an empty path makes the sheet
// invalid without a message.
bool CreateWorktreeController::isValid() {
    setStatus(SheetStatus::idle);
    if (!branchNameTextField)
        return false;
    const QString name = branchNameTextField->text();
    if (const auto problem = WorktreeSheetSupport::newBranchProblem(name, worktrees_.get(), localBranches_)) {
        if (!problem->message.isEmpty())
            setStatus(problem->kind, problem->message);
        return false;
    }
    return !pathTextField->text().trimmed().isEmpty();
}

// Returns silently when a precondition fails; the sheet stays open. The start commit is that of
// the selected branch, else HEAD's; with neither, no job is started.
void CreateWorktreeController::submit() {
    if (isOperationInProgress || !gitModule_ || !isValid())
        return;
    const int index = branchesPopUpButton->currentIndex();
    std::optional<Sha> start;
    if (!commitStore_)
        return;
    if (index >= 0 && index < static_cast<int>(localBranches_.size()))
        start = commitStore_->sha(localBranches_[static_cast<size_t>(index)]->oidHandle());
    else if (headOidHandle_)
        start = commitStore_->sha(*headOidHandle_);
    const QString name = branchNameTextField->text();
    if (!start || name.trimmed().isEmpty())
        return;
    const WorktreeOperations::CreateWorktreeRequest request{path(), name, *start, true, submodulesToUpdate_};
    // Shared by the two lambdas below: the job writes the path, the end handler reads it. It is on
    // the heap because both can run after submit has returned.
    auto openedPath = std::make_shared<QString>();
    runSheetJob(
        *this, gitModule_,
        {.title = QStringLiteral("Create Worktree"),
         .flags = kAfterSheetFlags,
         .aroundEnd =
             [open = openWorktree, openedPath](const GitResult<>& result, const std::function<void()>& end) {
                 // The worktree is opened before end() is called, and only after a success. end()
                 // runs on both paths, also after a failure or with no openWorktree set.
                 if (result && open)
                     open(*openedPath);
                 end();
             }},
        [module = gitModule_, request, openedPath](JobMonitor& monitor,
                                                   const SheetJobStatus& status) -> SheetJobOutcome {
            StepsResult made = WorktreeOperations::createWorktree(monitor, *module, request, status);
            // Written on success only, so after a failure the string stays empty and is not read.
            if (made)
                *openedPath = request.path;
            return made;
        });
}

// MARK: - Remove worktree

RemoveWorktreeController::RemoveWorktreeController(std::shared_ptr<const GitModule> gitModule,
                                                   Worktree worktree)
    : gitModule_(std::move(gitModule))
    , worktree_(std::move(worktree)) {}

// Keeps the frame's two labels under the sheet's own names; windowDidLoad writes the texts through
// them.
QWidget* RemoveWorktreeController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("RemoveWorktreeSheet"), 520);
    sheetHeader = messageLabel;
    sheetDescription = informativeLabel;
    return frame.window;
}

void RemoveWorktreeController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    // The header uses the folder name alone, the question the full path: for /w/app-fix they show
    // app-fix and /w/app-fix, so worktrees with the same folder name can be told apart.
    const QString name = QFileInfo(worktree_.path()).fileName();
    sheetHeader->setText(QStringLiteral("Delete worktree '") + name + '\'');
    sheetDescription->setText(QStringLiteral("Do you want to delete worktree '") + worktree_.path() +
                              QStringLiteral("'?"));
    submitButton().setText(QStringLiteral("Delete"));
}

void RemoveWorktreeController::submit() {
    if (isOperationInProgress || !gitModule_)
        return;
    const QString name = QFileInfo(worktree_.path()).fileName();
    // Needs no validity check, since the worktree is fixed at construction. The path is copied
    // into the job.
    runSheetJob(*this, gitModule_,
                {.title = QStringLiteral("Delete '") + name + '\'',
                 .flags = Job::Flags::logged,
                 .inProgressText = QStringLiteral("Deleting\u2026")},
                [module = gitModule_, path = worktree_.path()](JobMonitor& monitor, const SheetJobStatus&) {
                    return RemoveWorktreeGitCommand::execute(*module, path, &monitor);
                });
}

// MARK: - Add submodule

AddSubmoduleController::AddSubmoduleController(std::shared_ptr<const GitModule> gitModule,
                                               QString clipboardText)
    : gitModule_(std::move(gitModule))
    , clipboardText_(std::move(clipboardText)) {}

QWidget* AddSubmoduleController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("AddSubmoduleSheet"), 560);
    messageLabel->setText(QStringLiteral("Add Submodule"));
    informativeLabel->setText(QStringLiteral("Add a repository as a submodule of this one"));
    repositoryUrlTextField =
        addField(frame.rows, frame.window, QStringLiteral("URL:"), new QLineEdit(frame.window));
    folderPathTextField =
        addField(frame.rows, frame.window, QStringLiteral("Folder:"), new QLineEdit(frame.window));
    finalPathHintTextField = new QLabel(frame.window);
    frame.rows->addWidget(finalPathHintTextField);
    updateSubmoduleCheckbox = new QCheckBox(QStringLiteral("Update submodules"), frame.window);
    updateSubmoduleCheckbox->setChecked(true);
    frame.rows->addWidget(updateSubmoduleCheckbox);
    return frame.window;
}

void AddSubmoduleController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Add Submodule"));
    // Clipboard text is used only when a repository name can be read from it; otherwise both
    // fields stay empty. This runs before the signals are connected, so no handler fires, and the
    // hint and button are refreshed at the end of the method.
    if (repositoryUrlTextField->text().isEmpty() && !clipboardText_.isEmpty()) {
        const RepositoryUrl url(clipboardText_);
        if (url.repositoryName()) {
            folderPathTextField->setText(*url.repositoryName());
            repositoryUrlTextField->setText(clipboardText_);
        }
    }
    // urlChanged may set the folder, whose own handler then refreshes hint and button. An
    // unchanged folder sends no signal, though, so both are refreshed here as well.
    connect(repositoryUrlTextField, &QLineEdit::textChanged, this, [this] {
        urlChanged();
        updateSubmitButton();
        updateFinalPathHint();
    });
    connect(folderPathTextField, &QLineEdit::textChanged, this, [this] {
        updateSubmitButton();
        updateFinalPathHint();
    });
    updateFinalPathHint();
    updateSubmitButton();
}

// A readable repository name replaces the folder, even one typed by hand; a URL without one, such
// as a half-typed text, leaves the folder alone.
void AddSubmoduleController::urlChanged() {
    const RepositoryUrl url(repositoryUrlTextField->text());
    if (url.repositoryName())
        folderPathTextField->setText(*url.repositoryName());
}

void AddSubmoduleController::updateFinalPathHint() {
    const WorktreeSheetSupport::FinalPathHint hint = WorktreeSheetSupport::finalPathHint(
        folderPathTextField->text(), gitModule_ ? gitModule_->path() : QString());
    finalPathHintTextField->setText(hint.text);
    finalPathHintTextField->setToolTip(hint.toolTip);
}

bool AddSubmoduleController::canSubmit() {
    return !isOperationInProgress && isValid();
}

// Only the URL field is tested for null: loadWindow creates it before the folder field, and the
// order of the conditions keeps the texts from being read before the window exists.
bool AddSubmoduleController::isValid() {
    return repositoryUrlTextField && !repositoryUrlTextField->text().trimmed().isEmpty() &&
           !folderPathTextField->text().trimmed().isEmpty();
}

void AddSubmoduleController::submit() {
    if (isOperationInProgress || !gitModule_ || !isValid())
        return;
    // The widgets are read here, before the job starts, so later edits in the sheet do not reach
    // the running command.
    const QString url = repositoryUrlTextField->text();
    const QString folder = folderPathTextField->text();
    const bool update = updateSubmoduleCheckbox->isChecked();
    runSheetJob(
        *this, gitModule_, {.title = QStringLiteral("Add Submodule"), .flags = kAfterSheetFlags},
        [module = gitModule_, url, folder, update](JobMonitor& monitor, const SheetJobStatus& status) {
            return WorktreeOperations::addSubmodule(monitor, *module, url, folder, update, status);
        });
}

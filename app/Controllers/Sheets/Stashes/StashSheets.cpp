/*
 * Builds the sheets that create, apply and delete stashes and save snapshots, and turns the user's
 * input into a git job. In each sheet loadWindow makes the widgets, windowDidLoad fills them from
 * the constructor's arguments and the remembered settings, and submit reads them and copies what
 * the job needs into a lambda for runSheetJob. The job works on those copies and touches no
 * widget, and the outcome it returns decides how the sheet ends. The create and snapshot sheets
 * share one remembered setting, so a change in one shows up in the other.
 */
#include "Controllers/Sheets/Stashes/StashSheets.h"

#include <QFileInfo>
#include <QHBoxLayout>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Stashes/StashSheetSupport.h"
#include "Controls/FileTypeIconService.h"
#include "Git/Commands/Operations/StashOperations.h"
#include "Git/Commands/Stashes/SaveSnapshotGitCommand.h"
#include "Git/Commands/Stashes/StashChangesGitCommand.h"
#include "Git/Commands/Stashes/StashFilesGitCommand.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

namespace {

// Appends a labelled line edit to the sheet's rows and returns it. The label and field are
// children of window, and the row layout belongs to rows once it is added, so the caller has
// nothing to delete.
QLineEdit* addField(QVBoxLayout* rows, QWidget* window, const QString& label) {
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(label, window);
    row->addWidget(title);
    auto* field = new QLineEdit(window);
    // The label names the field for a screen reader.
    title->setBuddy(field);
    // The stretch of 1 gives the field the spare width, while the label keeps its own size.
    row->addWidget(field, 1);
    rows->addLayout(row);
    return field;
}

} // namespace

// MARK: - Create stash

CreateStashController::CreateStashController(std::shared_ptr<const GitModule> gitModule,
                                             UserDefaults* defaults)
    : gitModule_(std::move(gitModule))
    , defaults_(defaults) {}

QWidget* CreateStashController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("CreateStashSheet"), 480);
    messageLabel->setText(QStringLiteral("Save Stash"));
    informativeLabel->setText(QStringLiteral("Put the local changes of the working tree aside in a stash"));
    stashMessageTextField = addField(frame.rows, frame.window, QStringLiteral("Message:"));
    stashMessageTextField->setPlaceholderText(QStringLiteral("Optional"));
    stageNewFilesCheckbox = new QCheckBox(QStringLiteral("Stage new files"), frame.window);
    frame.rows->addWidget(stageNewFilesCheckbox);
    return frame.window;
}

void CreateStashController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Save Stash"));
    // defaults_ is null unless the caller passes a store, so it is handed to sheetDefaults and not
    // dereferenced here.
    stageNewFilesCheckbox->setChecked(sheetDefaults(defaults_).value(Settings::saveStashSheetStageNewFiles));
}

void CreateStashController::submit() {
    // A second submit while the job is running must not start another stash.
    if (isOperationInProgress)
        return;
    // An empty field gives no message at all, not an empty one. A text of blanks only is not empty
    // and is passed on.
    const std::optional<QString> message = StashSheetSupport::optionalMessage(stashMessageTextField->text());
    const bool stageNewFiles = stageNewFilesCheckbox->isChecked();
    // Stored before the job starts, so the choice is remembered even if stashing fails.
    sheetDefaults(defaults_).set(Settings::saveStashSheetStageNewFiles, stageNewFiles);
    // The job does not run on the main thread, so the widgets are read beforehand and their values
    // captured by copy. The captured shared pointer keeps the module alive until the job is
    // finished with it.
    runSheetJob(*this, gitModule_,
                {.title = QStringLiteral("Stash local changes"),
                 .flags = Job::Flags::logged,
                 .inProgressText = QStringLiteral("Stashing...")},
                [module = gitModule_, message, stageNewFiles](JobMonitor& monitor,
                                                              const SheetJobStatus&) -> SheetJobOutcome {
                    return StashChangesGitCommand::stash(*module, message, stageNewFiles, &monitor).steps();
                });
}

// MARK: - Partial stash

CreatePartialStashController::CreatePartialStashController(std::shared_ptr<const GitModule> gitModule,
                                                           const StashSheetSupport::Files& selectedFiles,
                                                           const StashSheetSupport::Files& changedFiles)
    : allChangedFiles_(StashSheetSupport::partialStashRows(changedFiles))
    , gitModule_(std::move(gitModule)) {
    // Only the paths are kept, because a path listed twice has a single row. A selected staged
    // entry thus still ticks its path's row when that row holds the unstaged entry.
    for (const auto& file : selectedFiles) {
        if (file)
            preselectedFiles_.insert(file->path());
    }
}

QWidget* CreatePartialStashController::loadWindow() {
    const BranchSheetFrame frame =
        makeBranchSheetFrame(*this, QStringLiteral("CreatePartialStashSheet"), 520);
    messageLabel->setText(QStringLiteral("Stash Files"));
    informativeLabel->setText(QStringLiteral("Put the changes of the ticked files aside in a stash"));
    tableView = new QListWidget(frame.window);
    // The check boxes alone carry the choice; a row highlight beside them would look like a second
    // one.
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setMinimumHeight(200);
    frame.rows->addWidget(tableView, 1);
    stashMessageTextField = addField(frame.rows, frame.window, QStringLiteral("Message:"));
    stashMessageTextField->setPlaceholderText(QStringLiteral("Optional"));
    return frame.window;
}

void CreatePartialStashController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Stash"));
    // Adds one item per file in the order of allChangedFiles_. tickedFiles maps a row number
    // straight back to that vector, so the list must not be sorted, filtered or added to on its
    // own.
    for (const auto& file : allChangedFiles_) {
        // The icon depends on the last suffix only, "gz" for "a.tar.gz". Taking it does not need
        // the file on disk, so deleted files get an icon too.
        auto* item = new QListWidgetItem(FileTypeIconService::shared().icon(QFileInfo(file->path()).suffix()),
                                         file->path(), tableView);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(preselectedFiles_.contains(file->path()) ? Qt::Checked : Qt::Unchecked);
    }
    // With ten rows and the first preselected one at 3, row 5 is scrolled into view, which leaves
    // some context below the tick. At row 9 there is no row 11, so row 9 itself is used. Without a
    // preselected row the list stays at its top.
    if (const std::optional<int> row =
            StashSheetSupport::partialStashScrollRow(allChangedFiles_, preselectedFiles_))
        tableView->scrollToItem(tableView->item(*row));
    // Connected after the rows are filled, since setting an item's flags and check state emits
    // itemChanged as well. The call below then sets the button once for the initial ticks.
    updateSubmitButtonOn(tableView, &QListWidget::itemChanged);
    updateSubmitButton();
}

// Reads the ticks from the list each time instead of keeping a copy, so validation and submit
// cannot disagree about the choice.
StashSheetSupport::Files CreatePartialStashController::tickedFiles() const {
    StashSheetSupport::Files files;
    // tableView is null before the window is loaded and after it is destroyed; the result is then
    // empty and the sheet counts as invalid.
    for (int row = 0; tableView && row < tableView->count(); ++row) {
        if (tableView->item(row)->checkState() == Qt::Checked)
            files.push_back(allChangedFiles_[static_cast<size_t>(row)]);
    }
    return files;
}

// Adds the running job to the condition, while isValid judges the ticks alone.
bool CreatePartialStashController::canSubmit() {
    return !isOperationInProgress && isValid();
}

bool CreatePartialStashController::isValid() {
    return !tickedFiles().empty();
}

void CreatePartialStashController::submit() {
    if (isOperationInProgress)
        return;
    // Collected once, so the list that is checked for being empty is the same one the job stashes.
    const StashSheetSupport::Files files = tickedFiles();
    // Checked here as well as in canSubmit, because submit can be called without going through the
    // button.
    if (files.empty())
        return;
    const std::optional<QString> message = StashSheetSupport::optionalMessage(stashMessageTextField->text());
    runSheetJob(
        *this, gitModule_,
        {.title = QStringLiteral("Partial stash"),
         .flags = Job::Flags::logged,
         .inProgressText = QStringLiteral("Stashing\u2026")},
        [module = gitModule_, message, files](JobMonitor& monitor, const SheetJobStatus&) -> SheetJobOutcome {
            // The command's result is itself the outcome of the sheet, so a failure needs no
            // conversion here.
            return StashFilesGitCommand::execute(*module, message, files, &monitor);
        });
}

// MARK: - Apply stash

ApplyStashController::ApplyStashController(std::shared_ptr<const GitModule> gitModule,
                                           std::shared_ptr<const StashRevision> stash, UserDefaults* defaults)
    : gitModule_(std::move(gitModule))
    , stash_(std::move(stash))
    , defaults_(defaults) {}

QWidget* ApplyStashController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("ApplyStashSheet"), 480);
    messageLabel->setText(QStringLiteral("Apply Stash"));
    informativeLabel->setText(QStringLiteral("Apply the changes of the stash to the working tree"));
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    auto* row = new QHBoxLayout;
    deleteAfterApplyCheckbox = new QCheckBox(QStringLiteral("Delete stash after applying"), frame.window);
    row->addWidget(deleteAfterApplyCheckbox);
    deleteAfterApplyWarningIcon = new ImageView(frame.window);
    deleteAfterApplyWarningIcon->setFixedSize(16, 16);
    deleteAfterApplyWarningIcon->setToolTip(QStringLiteral("The stash is deleted once it has been applied"));
    row->addWidget(deleteAfterApplyWarningIcon);
    row->addStretch(1);
    frame.rows->addLayout(row);
    return frame.window;
}

void ApplyStashController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Apply"));
    // The view gets a raw pointer; stash_ holds the shared ownership, so this controller keeps the
    // stash alive while it is displayed.
    gitPointView->setGitPoint(stash_.get());
    deleteAfterApplyWarningIcon->setImageName(Theme::shared().resourceCaution);
    deleteAfterApplyCheckbox->setChecked(sheetDefaults(defaults_).value(Settings::deleteStashAfterApply));
    // Set by hand, because the connection below does not exist yet and toggled is emitted only on
    // a change: a box that starts unticked would never hide the icon.
    deleteAfterApplyWarningIcon->setVisible(deleteAfterApplyCheckbox->isChecked());
    connect(deleteAfterApplyCheckbox, &QCheckBox::toggled, this,
            [this](bool on) { deleteAfterApplyWarningIcon->setVisible(on); });
}

void ApplyStashController::submit() {
    if (isOperationInProgress || !stash_)
        return;
    // One value serves as the remembered choice and as the job's pop argument, so a later click on
    // the box cannot change what the running job does.
    const bool pop = deleteAfterApplyCheckbox->isChecked();
    sheetDefaults(defaults_).set(Settings::deleteStashAfterApply, pop);
    runSheetJob(*this, gitModule_,
                {.title = StashSheetSupport::applyJobName(*stash_),
                 .flags = Job::Flags::logged,
                 .inProgressText = QStringLiteral("Applying stash\u2026")},
                [module = gitModule_, stash = stash_, pop](JobMonitor& monitor,
                                                           const SheetJobStatus&) -> SheetJobOutcome {
                    // A failure is returned with git's error; only a successful apply reaches the
                    // empty result that stands for success.
                    if (GitResult<> applied = StashOperations::applyStash(*module, *stash, pop, monitor);
                        !applied)
                        return gitFailure(applied.error());
                    return GitResult<>{};
                });
}

// MARK: - Remove stashes

RemoveStashController::RemoveStashController(std::shared_ptr<const GitModule> gitModule,
                                             StashSheetSupport::Stashes stashes)
    : gitModule_(std::move(gitModule))
    , stashes_(std::move(stashes)) {}

QWidget* RemoveStashController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("RemoveStashSheet"), 520);
    // Second names for the framework's two labels, not new widgets.
    sheetHeader = messageLabel;
    sheetDescription = informativeLabel;
    auto* row = new QHBoxLayout;
    stashLabel = new QLabel(frame.window);
    row->addWidget(stashLabel, 0, Qt::AlignTop);
    // Both the single badge and the list are created here; windowDidLoad shows one and hides the
    // other once it looks at the number of stashes.
    gitPointView = new GitPointView(frame.window);
    row->addWidget(gitPointView, 1);
    gitPoints = new GitPointsView(frame.window);
    row->addWidget(gitPoints, 1);
    frame.rows->addLayout(row);
    return frame.window;
}

void RemoveStashController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    // An empty list takes the wording for several, "Delete 0 Stashes", and submit then does
    // nothing.
    const bool one = stashes_.size() == 1;
    listHeight_ = one ? 27 : 82;
    gitPointView->setVisible(one);
    gitPoints->setVisible(!one);
    // For several stashes the hidden badge is just fixed at the height it already has; the list
    // gets listHeight_ further down.
    gitPointView->setFixedHeight(one ? listHeight_ : gitPointView->height());
    sheetHeader->setText(one ? QStringLiteral("Delete Stash") : QStringLiteral("Delete Stashes"));
    sheetDescription->setText(one ? QStringLiteral("Delete stash from your repository")
                                  : QStringLiteral("Delete stashes from your repository"));
    stashLabel->setText(one ? QStringLiteral("Stash:") : QStringLiteral("Stashes:"));
    // Three stashes give "Delete 3 Stashes", so the button itself tells how many will go.
    submitButton().setText(one ? QStringLiteral("Delete")
                               : QStringLiteral("Delete ") + QString::number(stashes_.size()) +
                                     QStringLiteral(" Stashes"));
    if (one) {
        gitPointView->setGitPoint(stashes_.front().get());
    } else {
        gitPoints->setFixedHeight(listHeight_);
        gitPoints->setGitPoints({stashes_.begin(), stashes_.end()});
        gitPoints->reloadData();
    }
}

void RemoveStashController::submit() {
    if (isOperationInProgress || !gitModule_ || stashes_.empty())
        return;
    runSheetJob(*this, gitModule_,
                {.title = StashSheetSupport::removeJobName(stashes_),
                 .flags = Job::Flags::logged,
                 .inProgressText = QStringLiteral("Deleting...")},
                [module = gitModule_, stashes = stashes_](JobMonitor& monitor,
                                                          const SheetJobStatus&) -> SheetJobOutcome {
                    // The whole list goes to dropStashes in one call because git renumbers after
                    // each drop: once stash@{1} is gone, the former stash@{2} is stash@{1}.
                    // Dropping by index one at a time therefore depends on the order.
                    if (GitResult<> dropped = StashOperations::dropStashes(*module, stashes, monitor);
                        !dropped)
                        return gitFailure(dropped.error());
                    return GitResult<>{};
                });
}

// MARK: - Save snapshot

SaveSnapshotController::SaveSnapshotController(std::shared_ptr<const GitModule> gitModule,
                                               std::function<QString()> branchName, UserDefaults* defaults)
    : gitModule_(std::move(gitModule))
    , branchName_(std::move(branchName))
    , defaults_(defaults) {}

QWidget* SaveSnapshotController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("SaveSnapshotSheet"), 480);
    messageLabel->setText(QStringLiteral("Save Snapshot"));
    informativeLabel->setText(
        QStringLiteral("Record the local changes in a stash and keep them in the working tree"));
    stashMessageTextField = addField(frame.rows, frame.window, QStringLiteral("Message:"));
    stashMessageTextField->setPlaceholderText(QStringLiteral("Optional"));
    stageNewFilesCheckbox = new QCheckBox(QStringLiteral("Stage new files"), frame.window);
    frame.rows->addWidget(stageNewFilesCheckbox);
    return frame.window;
}

void SaveSnapshotController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Save Snapshot"));
    // The same setting as in the create sheet, so the last choice made in either is the one
    // offered here.
    stageNewFilesCheckbox->setChecked(sheetDefaults(defaults_).value(Settings::saveStashSheetStageNewFiles));
}

void SaveSnapshotController::submit() {
    if (isOperationInProgress)
        return;
    const std::optional<QString> message = StashSheetSupport::optionalMessage(stashMessageTextField->text());
    const bool stageNewFiles = stageNewFilesCheckbox->isChecked();
    sheetDefaults(defaults_).set(Settings::saveStashSheetStageNewFiles, stageNewFiles);
    // Asked for now and not when the sheet opens, so a branch switched in the meantime is seen. It
    // runs before the job starts, outside the job's thread; without a function the name is empty.
    const QString branch = branchName_ ? branchName_() : QString();
    runSheetJob(*this, gitModule_,
                {.title = QStringLiteral("Stash snapshot"),
                 .flags = Job::Flags::logged,
                 .inProgressText = QStringLiteral("Stashing...")},
                [module = gitModule_, message, stageNewFiles,
                 branch](JobMonitor& monitor, const SheetJobStatus&) -> SheetJobOutcome {
                    // There are three endings: an error, false when there was nothing to save, and
                    // true when a snapshot was stored.
                    const GitResult<bool> saved =
                        SaveSnapshotGitCommand::execute(*module, message, stageNewFiles, branch, monitor);
                    if (!saved)
                        return gitFailure(saved.error());
                    // Nothing to save is not a failure, so the sheet stays open with a notice and
                    // the typed message is kept.
                    if (!*saved)
                        return SheetJobOutcome::keepOpen(QStringLiteral("No local changes to save"));
                    return GitResult<>{};
                });
}

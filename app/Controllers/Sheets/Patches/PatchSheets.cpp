/*
 * Drives two sheets, one that exports revisions to a patch file and one that applies a patch from
 * a file or from text. Both read git briefly while the window loads to decide what to show, then
 * leave the real work to a sheet job that captures copies of its input. In the apply sheet the
 * path field is the live source: each change runs the header test, the Submit check and the dry
 * run again. The dry run only informs, so a patch that would conflict can still be submitted.
 */
#include "Controllers/Sheets/Patches/PatchSheets.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Patches/PatchSheetSupport.h"
#include "Git/Commands/Log/GetRevisionsForPatchGitCommand.h"
#include "Git/Commands/Operations/PatchOperations.h"
#include "Git/Commands/Patch/ExportPatchGitCommand.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"

namespace {

// Used by the apply job. The save job asks for logging alone.
const Job::Flags kAfterSheetFlags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};

} // namespace

// MARK: - Save as patch

SaveAsPatchController::SaveAsPatchController(std::shared_ptr<const GitModule> gitModule,
                                             std::shared_ptr<CommitStore> commitStore,
                                             std::shared_ptr<const Revision> dstRevision,
                                             std::optional<Sha> src, UserDefaults* defaults)
    : gitModule_(std::move(gitModule))
    , commitStore_(std::move(commitStore))
    , dstRevision_(std::move(dstRevision))
    , src_(src)
    , defaults_(defaults) {}

QWidget* SaveAsPatchController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("SaveAsPatchSheet"), 520);
    messageLabel->setText(QStringLiteral("Save as Patch"));
    informativeLabel->setText(QStringLiteral("Write the changes into a patch file"));
    auto* row = new QHBoxLayout;
    revisionsLabel = new QLabel(frame.window);
    row->addWidget(revisionsLabel, 0, Qt::AlignTop);
    gitPointsView = new GitPointsView(frame.window);
    row->addWidget(gitPointsView, 1);
    frame.rows->addLayout(row);
    return frame.window;
}

void SaveAsPatchController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    // A quick read that decides what the sheet shows; a failure leaves the list empty.
    if (gitModule_ && commitStore_ && dstRevision_) {
        // A stash is read without src_, even when one was passed; for other revisions src_ goes
        // along as given.
        auto read = GetRevisionsForPatchGitCommand::execute(
            *gitModule_, dstRevision_->sha(),
            dynamic_cast<const StashRevision*>(dstRevision_.get()) ? std::nullopt : src_, *commitStore_);
        if (read)
            revisions_ = std::move(*read);
    }
    submitButton().setText(QStringLiteral("Save"));
    // The label and the height depend on the number of revisions, so they are set after the read.
    // With none, the label is the plural "Revisions:".
    revisionsLabel->setText(PatchSheetSupport::revisionsLabel(revisions_.size()));
    listHeight_ = PatchSheetSupport::listHeight(revisions_.size());
    // An empty list gives a height of 0. The view still gets 1 point, while listHeight_ keeps the
    // computed 0.
    gitPointsView->setFixedHeight(std::max(listHeight_, 1));
    gitPointsView->setGitPoints({revisions_.begin(), revisions_.end()});
    gitPointsView->reloadData();
}

QString SaveAsPatchController::suggestedFileName() const {
    if (!gitModule_ || !dstRevision_)
        return {};
    return PatchSheetSupport::suggestedFileName(gitModule_->path(), *dstRevision_, src_);
}

// Asks for the target first and starts the job only once there is one. The sheet stays open behind
// the file dialog.
void SaveAsPatchController::submit() {
    if (isOperationInProgress || !gitModule_ || !dstRevision_)
        return;
    UserDefaults& defaults = sheetDefaults(defaults_);
    const std::optional<QString> recent = defaults.value(Settings::recentPatchDirectory);
    // The dialog opens with a full path, folder and proposed name together. The home folder stands
    // in until a patch directory has been remembered.
    const QString start = (recent ? *recent : QDir::homePath()) + '/' + suggestedFileName();
    std::optional<QString> chosen;
    // When chooseFile is set it replaces the dialog, and an empty optional or an empty string from
    // it both count as cancelled.
    if (chooseFile) {
        chosen = chooseFile(start);
    } else {
        // Qt returns an empty string when the dialog is cancelled, so chosen stays unset in that
        // case.
        const QString path = QFileDialog::getSaveFileName(window(), QStringLiteral("Save as Patch"), start);
        if (!path.isEmpty())
            chosen = path;
    }
    // A cancelled panel leaves the sheet as it was.
    if (!chosen || chosen->isEmpty())
        return;
    // The folder is remembered before the job starts, so it is kept even if the export then fails.
    setRecentPatchDirectory(QFileInfo(*chosen).absolutePath(), defaults);
    // Worked out here so that the job needs just a flag and the revision's id, not the revision
    // object.
    const bool isStash = dynamic_cast<const StashRevision*>(dstRevision_.get()) != nullptr;
    runSheetJob(*this, gitModule_,
                {.title = QStringLiteral("Save as patch"),
                 .flags = Job::Flags::logged,
                 .inProgressText = QStringLiteral("Saving\u2026")},
                [module = gitModule_, dst = dstRevision_->sha(), src = src_, path = *chosen,
                 isStash](JobMonitor&, const SheetJobStatus&) {
                    return ExportPatchGitCommand::execute(*module, dst, src, path, isStash);
                });
}

// MARK: - Apply patch

ApplyPatchController::ApplyPatchController(std::shared_ptr<const GitModule> gitModule, QString patchPath,
                                           std::optional<QString> signingKey, UserDefaults* defaults)
    : gitModule_(std::move(gitModule))
    , patchPath_(std::move(patchPath))
    , signingKey_(std::move(signingKey))
    , defaults_(defaults)
    , patchContainsCommitHeader_(PatchSheetSupport::fileContainsCommitHeader(*patchPath_)) {}

// The header test reads the patchText_ member because the parameter has been moved from by then.
// This relies on patchText_ being declared before patchContainsCommitHeader_ in the class, since
// members are initialized in declaration order.
ApplyPatchController::ApplyPatchController(std::shared_ptr<const GitModule> gitModule, QByteArray patchText,
                                           std::optional<QString> signingKey)
    : gitModule_(std::move(gitModule))
    , patchText_(std::move(patchText))
    , signingKey_(std::move(signingKey))
    , patchContainsCommitHeader_(PatchSheetSupport::containsCommitHeader(*patchText_)) {}

QWidget* ApplyPatchController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("ApplyPatchSheet"), 560);
    messageLabel->setText(QStringLiteral("Apply Patch"));
    // The path row and the checkbox row each get their own container inside stackView, so
    // windowDidLoad can hide one row or both at once.
    stackView = new QWidget(frame.window);
    auto* stack = new QVBoxLayout(stackView);
    stack->setContentsMargins(0, 0, 0, 0);
    locationView = new QWidget(stackView);
    auto* location = new QHBoxLayout(locationView);
    location->setContentsMargins(0, 0, 0, 0);
    location->addWidget(new QLabel(QStringLiteral("Patch:"), locationView));
    pathTextField = new QLineEdit(locationView);
    location->addWidget(pathTextField, 1);
    selectPatchFileButton = new QPushButton(QStringLiteral("Choose\u2026"), locationView);
    location->addWidget(selectPatchFileButton);
    stack->addWidget(locationView);
    createCommitCheckboxView = new QWidget(stackView);
    auto* checkboxRow = new QHBoxLayout(createCommitCheckboxView);
    checkboxRow->setContentsMargins(0, 0, 0, 0);
    createCommitsCheckbox = new QCheckBox(QStringLiteral("Create commits"), createCommitCheckboxView);
    checkboxRow->addWidget(createCommitsCheckbox);
    checkboxRow->addStretch(1);
    stack->addWidget(createCommitCheckboxView);
    frame.rows->addWidget(stackView);
    return frame.window;
}

void ApplyPatchController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Apply"));
    if (patchPath_) {
        informativeLabel->setText(QStringLiteral("Apply changes of the patch to your working directory"));
        createCommitCheckboxView->layout()->setContentsMargins(64, 0, 0, 0);
        pathTextField->setText(*patchPath_);
    } else {
        informativeLabel->setText(QStringLiteral("Apply patch from clipboard to your working directory"));
        // Patch text has no path to show. With commit headers the checkbox row is still needed, so
        // only the path row goes; without them neither row has a use and the whole stack is
        // hidden.
        if (patchContainsCommitHeader_)
            locationView->hide();
        else
            stackView->hide();
    }
    createCommitCheckboxView->setVisible(patchContainsCommitHeader_);
    // textEdited fires for typing but not for setText. Filling in the initial path above therefore
    // triggers nothing, and the Choose handler has to call pathChanged itself.
    connect(pathTextField, &QLineEdit::textEdited, this, [this] { pathChanged(); });
    connect(selectPatchFileButton, &QPushButton::clicked, this, [this] {
        const std::optional<QString> recent =
            defaults_ ? defaults_->value(Settings::recentPatchDirectory) : std::nullopt;
        const QString chosen =
            QFileDialog::getOpenFileName(window(), QStringLiteral("Apply Patch"), recent.value_or(QString()));
        if (chosen.isEmpty())
            return;
        pathTextField->setText(chosen);
        pathChanged();
    });
    updateSubmitButton();
    // Run once by hand, because the initial path or text causes no edit signal.
    checkPatch();
}

// Fills exactly one of the two members. Text given to the constructor wins; otherwise the current
// field content is used, trimmed, and the constructor's path serves only while the field does not
// exist yet. The path may be empty, which checkPatch and isValid each handle.
PatchOperations::PatchSource ApplyPatchController::source() const {
    if (patchText_)
        return {std::nullopt, patchText_};
    return {pathTextField ? pathTextField->text().trimmed() : patchPath_.value_or(QString()), std::nullopt};
}

void ApplyPatchController::pathChanged() {
    // The answer belongs to the previous path and must be found again. A path that cannot be
    // opened, such as one half typed, counts as having no headers and hides the checkbox.
    patchContainsCommitHeader_ = PatchSheetSupport::fileContainsCommitHeader(pathTextField->text().trimmed());
    createCommitCheckboxView->setVisible(patchContainsCommitHeader_);
    updateSubmitButton();
    checkPatch();
}

// The button follows this test, while submit repeats both conditions itself and also needs a
// module.
bool ApplyPatchController::canSubmit() {
    return !isOperationInProgress && isValid();
}

bool ApplyPatchController::isValid() {
    // Patch text has no path to look up, so it is accepted without a further test.
    if (patchText_)
        return true;
    const QString path = pathTextField ? pathTextField->text().trimmed() : QString();
    return !path.isEmpty() && QFileInfo::exists(path);
}

void ApplyPatchController::checkPatch() {
    if (!gitModule_)
        return;
    const PatchOperations::PatchSource patch = source();
    // An empty path is not passed to git, and the status shown so far stays.
    if (patch.path && patch.path->isEmpty())
        return;
    // A quick read that decides what the sheet shows; it never changes Submit.
    if (PatchOperations::patchApplies(*gitModule_, patch))
        setStatus(SheetStatus::success, QStringLiteral("Patch can be applied without conflicts"));
    else
        setStatus(SheetStatus::warning, QStringLiteral("Patch will cause conflicts"));
}

void ApplyPatchController::submit() {
    if (isOperationInProgress || !gitModule_ || !isValid())
        return;
    // A box checked for one patch stays checked when the path changes to a patch without headers,
    // where its row is hidden. Testing the row as well turns that stale check into false.
    // isVisibleTo asks about visibility relative to the window, so it does not depend on the
    // window itself being on screen.
    const bool createCommits =
        createCommitCheckboxView->isVisibleTo(window()) && createCommitsCheckbox->isChecked();
    // Taken once and copied into the job, so later edits of the path field cannot change which
    // patch is applied, and the job's thread does not touch the widget.
    const PatchOperations::PatchSource patch = source();
    runSheetJob(*this, gitModule_,
                {.title = QStringLiteral("Apply patch"),
                 .flags = kAfterSheetFlags,
                 .inProgressText = QStringLiteral("Applying patch\u2026")},
                [module = gitModule_, patch, createCommits, key = signingKey_](JobMonitor& monitor,
                                                                               const SheetJobStatus&) {
                    return PatchOperations::applyPatch(*module, patch, createCommits, key, monitor);
                });
}

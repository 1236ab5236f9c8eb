/*
 * Runs the merge sheet from loading to resolving. Once the window is loaded, a zero timer starts
 * two independent background jobs, one for the conflict and one for the commits of both sides, and
 * each posts its result back to the main thread. finishLoading puts the merger into binary or text
 * mode or ends the sheet, and that mode then steers both canSubmit and submit. Jobs work on copied
 * values and reach the sheet again only through a weak pointer checked on the main thread.
 */
#include "Controllers/Sheets/Merge/SideBySideMergeController.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "Controllers/SheetFramework/SheetJob.h"
#include "Controls/FileTypeIconService.h"
#include "Controls/FilepathLabel.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"

SideBySideMergeController::SideBySideMergeController(std::shared_ptr<const GitModule> gitModule,
                                                     ChangedFile changedFile,
                                                     std::optional<RepositoryState> repositoryState)
    : gitModule_(std::move(gitModule))
    , changedFile_(std::move(changedFile))
    , repositoryState_(std::move(repositoryState)) {}

QWidget* SideBySideMergeController::loadWindow() {
    auto* window = new QWidget;
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 16, 20, 16);
    auto* header = new QHBoxLayout;
    fileIconImageView_ = new QLabel(window);
    fileIconImageView_->setFixedSize(16, 16);
    header->addWidget(fileIconImageView_);
    filepathLabel_ = new FilepathLabel(window);
    header->addWidget(filepathLabel_, 1);
    column->addLayout(header);
    merger_ = new MergerContentController(window);
    // A width set before the window existed was only stored, so it is applied here to the new
    // merger.
    merger_->setTabWidth(tabWidth_);
    column->addWidget(merger_, 1);
    window->resize(1100, 720);
    return window;
}

void SideBySideMergeController::setTabWidth(int width) {
    // Zero and negative widths fall back to 4, so 0 becomes 4 while 8 stays 8.
    tabWidth_ = width > 0 ? width : 4;
    if (merger_)
        merger_->setTabWidth(tabWidth_);
}

void SideBySideMergeController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Resolve"));
    updateFileHeader();
    // The merger holds this callback, so it checks a weak pointer instead of relying on the sheet
    // being alive.
    QPointer<SideBySideMergeController> weakSelf(this);
    merger_->selectionChanged = [weakSelf] {
        if (weakSelf)
            weakSelf->updateSubmitButton();
    };
    if (repositoryState_)
        merger_->showRevisions(*repositoryState_);
    updateSubmitButton();
    // The sheet reaches its tab (and the tab's job queue) only once it is presented.
    QTimer::singleShot(0, this, [this] {
        refresh();
        loadSideCommits();
    });
}

void SideBySideMergeController::updateFileHeader() {
    filepathLabel_->setFilepath(changedFile_.path());
    filepathLabel_->updateText();
    FileTypeIconService& icons = FileTypeIconService::shared();
    // A submodule is a directory, so its name says nothing about a file type. For other files only
    // the part after the last dot counts: "a.tar.gz" is looked up as "gz".
    const QIcon icon = changedFile_.isSubmodule() ? icons.submoduleIcon()
                                                  : icons.icon(QFileInfo(changedFile_.path()).suffix());
    fileIconImageView_->setPixmap(icon.pixmap(16, 16));
}

void SideBySideMergeController::loadSideCommits() {
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue || !gitModule_ || !repositoryState_)
        return;
    // The flag selects the side: false asks for the remote commit, true for the local one. One
    // known side is enough to go on.
    const std::optional<QString> remote = repositoryState_->sideCommit(false);
    const std::optional<QString> local = repositoryState_->sideCommit(true);
    if (!remote && !local)
        return;
    QPointer<SideBySideMergeController> weakSelf(this);
    // The job captures this local copy of the shared pointer, which keeps the module alive even if
    // the sheet is closed before the job runs.
    const auto module = gitModule_;
    queue->schedule(
        Job::create(QStringLiteral("Load conflict commits"), Job::Flags::background, [=](JobMonitor&) {
            const std::optional<CommitSummary> remoteCommit =
                GetCommitSummaryGitCommand::find(*module, remote);
            const std::optional<CommitSummary> localCommit = GetCommitSummaryGitCommand::find(*module, local);
            runOnMain([=] {
                if (weakSelf && weakSelf->merger_)
                    weakSelf->merger_->showCommits(remoteCommit, localCommit);
            });
        }));
}

void SideBySideMergeController::refresh() {
    const std::shared_ptr<JobQueue> queue = jobQueue();
    // A call made while a load is pending is dropped, so two loads never overlap. Without a queue
    // the call returns before loading_ is set, and a later refresh can still start.
    if (!queue || !gitModule_ || loading_)
        return;
    loading_ = true;
    setStatus(SheetStatus::inProgress, QStringLiteral("Loading conflict…"));
    QPointer<SideBySideMergeController> weakSelf(this);
    const auto module = gitModule_;
    // Copied so that the job does not read the member from its own thread.
    const ChangedFile file = changedFile_;
    queue->schedule(
        Job::create(QStringLiteral("Load merge conflict"), Job::Flags::background, [=](JobMonitor&) {
            auto loaded = SideBySideMerge::load(module, file);
            // The lambda is mutable because it moves its captured result into finishLoading.
            runOnMain([=]() mutable {
                if (weakSelf)
                    weakSelf->finishLoading(std::move(loaded));
            });
        }));
}

void SideBySideMergeController::finishLoading(GitResult<std::optional<LoadedMergeConflict>> loaded) {
    // Cleared before any of the exits below, so refresh is possible again whatever the outcome
    // was.
    loading_ = false;
    hideStatus();
    if (!loaded) {
        endSheet(TarnSheetResult::error(loaded.error()));
        return;
    }
    // The read succeeded but left nothing to merge, so the sheet ends as cancelled and not as an
    // error.
    if (!*loaded) {
        QApplication::beep();
        endSheet(TarnSheetResult::cancel());
        return;
    }
    LoadedMergeConflict& conflict = **loaded;
    if (conflict.mode == MergeMode::binary) {
        // Kept beyond this call because submit hands it to resolveWithVersion, which takes the
        // side's commit from it for a submodule.
        fileContent_ = conflict.content;
        merger_->mergeMode = MergeMode::binary;
        merger_->showBinaryMerge(
            QStringLiteral("“%1” is not a text file. Choose the version to keep.").arg(changedFile_.path()));
        FileMergeView* view = merger_->fileMergeView();
        view->gitModule = gitModule_;
        view->jobQueue = jobQueue();
        view->showDiff(FileDiffView::Content(std::shared_ptr<const DiffContent>(fileContent_)));
        updateSubmitButton();
        return;
    }
    // Stored for submit, which must encode the merged text the way the file was read.
    encoding_ = conflict.encoding;
    merger_->mergeMode = MergeMode::text;
    merger_->mergeConflict = conflict.model;
    merger_->showTextMerge();
    updateSubmitButton();
}

// Until finishLoading sets a mode, the shared rule gets an empty optional and answers false, which
// keeps Resolve off while loading.
bool SideBySideMergeController::canSubmit() {
    if (!merger_)
        return false;
    return SideBySideMerge::canSubmit(merger_->mergeMode, merger_->mergeConflict.get(),
                                      merger_->allLocalCheckbox()->state() == Qt::Checked,
                                      merger_->allRemoteCheckbox()->state() == Qt::Checked);
}

void SideBySideMergeController::submit() {
    // canSubmit does not look at longOperationInProgress, so the flag is tested here to stop a
    // second job from starting.
    if (!merger_ || !merger_->mergeMode || !canSubmit() || longOperationInProgress)
        return;
    const auto module = gitModule_;
    const ChangedFile file = changedFile_;
    std::function<GitResult<>()> resolve;
    if (*merger_->mergeMode == MergeMode::binary) {
        // canSubmit has already required exactly one checked box, so an unchecked local box means
        // the remote one is checked.
        const auto version = merger_->allLocalCheckbox()->state() == Qt::Checked
                                 ? UnmergedFileVersionType::local
                                 : UnmergedFileVersionType::remote;
        resolve = [=, content = fileContent_] {
            return SideBySideMerge::resolveWithVersion(*module, file, version, content);
        };
    } else {
        // The job gets the text, not the model, which stays with the panes on the main thread.
        const QString text = merger_->mergeConflict->resultText();
        // Copying the member into a local matters: naming encoding_ inside the lambda would
        // capture this and read the sheet from the job's thread.
        const auto encoding = encoding_;
        resolve = [=] { return SideBySideMerge::resolveText(*module, file, text, encoding); };
    }
    // The panes and the side cards stay usable while the job runs; the flag keeps Resolve off whatever
    // they change, until the sheet ends or is given back.
    longOperationInProgress = true;
    updateSubmitButton();
    runSheetJob(*this, gitModule_,
                {.title = QStringLiteral("Resolve merge conflict"),
                 .flags = Job::Flags::logged,
                 .inProgressText = QStringLiteral("Resolving…"),
                 .restore =
                     [this] {
                         longOperationInProgress = false;
                         updateSubmitButton();
                     }},
                [resolve](JobMonitor&, const SheetJobStatus&) { return resolve(); });
}

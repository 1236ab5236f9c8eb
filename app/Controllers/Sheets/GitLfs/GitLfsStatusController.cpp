/*
 * Lists the repository's LFS files with the owners of their locks, filters them, and locks or
 * unlocks the selected ones. Loading has two stages: windowDidLoad reads the file paths once, then
 * refreshLocks reads the locks, and again after each lock or unlock job. reloadFiles merges both
 * results, applies the filter and fills the table, whose rows match filteredLfsFiles_ index for
 * index. The selection is kept as files in selectedItems_, which the buttons act on. Jobs work off
 * the main thread and pass their results back through runOnMain, where a QPointer tells whether
 * the controller still exists.
 */
#include "Controllers/Sheets/GitLfs/GitLfsStatusController.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QShortcut>
#include <QVBoxLayout>

#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/SheetFramework/SheetsOnTop.h"
#include "Controls/FileTypeIconService.h"
#include "Extensions/Cocoa/TableSelection.h"
#include "Git/Commands/GitLfs/GetLfsLocksGitCommand.h"
#include "Git/Commands/GitLfs/LfsLockGitCommand.h"
#include "Git/Commands/GitLfs/LfsUnlockGitCommand.h"
#include "Git/Commands/Repository/LfsFilePathsGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "UI/FileContent/FallbackView.h"

namespace {

// The jobs a user starts: in the log, the status bar and the activity window.
const Job::Flags kUserJobFlags{Job::Flags::logged | Job::Flags::showInStatus | Job::Flags::prominent};

// Column numbers of the table; the order of the header labels in loadWindow has to match them.
enum Column { pathColumn = 0, ownerColumn = 1 };

} // namespace

// The queue is held weakly, so each use has to lock it first and do without loading when it is
// gone.
GitLfsStatusController::GitLfsStatusController(const std::shared_ptr<JobQueue>& queue,
                                               std::shared_ptr<const GitModule> gitModule)
    : queue_(queue)
    , gitModule_(std::move(gitModule)) {}

GitLfsStatusController::~GitLfsStatusController() = default;

// Builds the widgets only. The three buttons get a parent but no place in a layout yet;
// windowDidLoad puts them into the bottom row.
QWidget* GitLfsStatusController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("GitLfsStatusController"));
    window->setWindowTitle(QStringLiteral("Git LFS Files"));
    window->resize(640, 460);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    filterTextField = new FilterTextField(window);
    column->addWidget(filterTextField);

    stack_ = new QStackedWidget(window);
    tableView = new QTableWidget(0, 2, stack_);
    tableView->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Locked by")});
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->verticalHeader()->setVisible(false);
    tableView->horizontalHeader()->setSectionResizeMode(pathColumn, QHeaderView::Stretch);
    tableView->horizontalHeader()->setSectionResizeMode(ownerColumn, QHeaderView::ResizeToContents);
    tableView->setShowGrid(false);
    fallbackView = new FallbackView(stack_);
    fallbackView->setTitle(QStringLiteral("Git LFS Files"));
    fallbackView->setSubtitle(QStringLiteral("Reading the files and locks of the repository"));
    stack_->addWidget(tableView);
    stack_->addWidget(fallbackView);
    // The placeholder covers the empty table until the first listing has ended, well or badly, so
    // that an unread list is not taken for a repository without LFS files.
    stack_->setCurrentWidget(fallbackView);
    column->addWidget(stack_, 1);

    lockButton = new QPushButton(QStringLiteral("Lock"), window);
    unlockButton = new QPushButton(QStringLiteral("Unlock"), window);
    closeButton = new QPushButton(QStringLiteral("Close"), window);
    // In a Qt dialog an auto-default button takes over Return when it gets the focus; switching
    // that off keeps Return with Close.
    for (QPushButton* button : {lockButton.data(), unlockButton.data(), closeButton.data()})
        button->setAutoDefault(false);
    // Return and Enter close the window, which only shows the files and their locks.
    closeButton->setDefault(true);
    return window;
}

void GitLfsStatusController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    // The standard buttons are hidden because this sheet has nothing to submit; Lock, Unlock and
    // Close take their place.
    submitButton().setVisible(false);
    if (cancelButton)
        cancelButton->setVisible(false);
    // Lock, Unlock and Close share the bottom row with the status, which reports a lock that failed, so
    // that no row stands empty under them.
    if (auto* column = qobject_cast<QBoxLayout*>(window()->layout())) {
        // loadWindow adds only widgets to the column, so a last item that is a layout is the row
        // added by the base class. If the casts fail, the buttons are simply not placed.
        if (auto* bottom = qobject_cast<QBoxLayout*>(column->itemAt(column->count() - 1)->layout())) {
            // Each insertion shifts what was in the row to the right: Lock at 0, a gap of 8 at 1,
            // Unlock at 2, a gap of 20 at 3. The row's earlier items follow from 4 on, and Close
            // is appended after them.
            bottom->insertWidget(0, lockButton);
            bottom->insertSpacing(1, 8);
            bottom->insertWidget(2, unlockButton);
            bottom->insertSpacing(3, 20);
            bottom->addWidget(closeButton);
        }
    }
    filterTextField->setDelegate(this);
    filterTextField->setPlaceholderString(QStringLiteral("Filter"));
    connect(lockButton.data(), &QPushButton::clicked, this, [this] { lockButtonClicked(); });
    connect(unlockButton.data(), &QPushButton::clicked, this, [this] { unlockButtonClicked(); });
    connect(closeButton.data(), &QPushButton::clicked, this,
            [this] { endSheet(TarnSheetResult::success()); });
    auto* find = new QShortcut(QKeySequence::Find, window());
    connect(find, &QShortcut::activated, this, [this] { focusFilter(); });
    connect(tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(); });

    // Without a module or a queue nothing is read and the placeholder stays up.
    const std::shared_ptr<JobQueue> queue = queue_.lock();
    if (!gitModule_ || !queue)
        return;
    setStatus(SheetStatus::inProgress, QStringLiteral("Loading LFS files\u2026"));
    QPointer<GitLfsStatusController> self(this);
    // The paths are read just this once; later refreshes reuse lfsFilePaths_ and fetch only the
    // locks.
    queue->schedule(Job::create(QStringLiteral("LFS Locks"), Job::Flags{},
                                [self, module = gitModule_](JobMonitor& monitor) {
                                    GitResult<QStringList> paths = ::lfsFilePaths(*module, &monitor);
                                    // The pointer is tested on the main thread, in the same call
                                    // that uses it, because the sheet may have been closed while
                                    // the job was reading.
                                    runOnMain([self, paths = std::move(paths)] {
                                        if (!self)
                                            return;
                                        if (!paths) {
                                            // A failure here ends the loading: the table appears
                                            // empty under the error, and the locks are not asked
                                            // for. Passing false keeps the end of the error window
                                            // from starting a refresh.
                                            self->hidePlaceholder();
                                            self->showErrorSheet(paths.error(), false);
                                            self->setStatus(SheetStatus::idle);
                                            return;
                                        }
                                        // The paths must be stored before refreshLocks, whose
                                        // result is merged with them in reloadFiles.
                                        self->lfsFilePaths_ = *paths;
                                        self->setStatus(SheetStatus::idle);
                                        self->refreshLocks(false);
                                    });
                                }));
}

bool GitLfsStatusController::isPlaceholderShown() const {
    return stack_ && fallbackView && stack_->currentWidget() == fallbackView.data();
}

void GitLfsStatusController::hidePlaceholder() {
    if (stack_ && tableView)
        stack_->setCurrentWidget(tableView);
}

// Starts a new listing of the locks and gives up the one still running, so that only the latest
// result reaches the table. Call it on the main thread; it returns before the locks are known.
// With skip set it does nothing.
void GitLfsStatusController::refreshLocks(bool skip) {
    if (skip || !gitModule_)
        return;
    const std::shared_ptr<JobQueue> queue = queue_.lock();
    if (!queue)
        return;
    // Suppose listing A is running when B is asked for: A is canceled here and B takes its place
    // in activeRefreshLocksJob_. When A's result arrives late, its canceled state makes it return
    // before it can reset B's entry or overwrite the rows.
    if (activeRefreshLocksJob_)
        activeRefreshLocksJob_->monitor().cancel();
    activeRefreshLocksJob_.reset();
    setStatus(SheetStatus::inProgress, QStringLiteral("Refreshing LFS locks\u2026"));
    QPointer<GitLfsStatusController> self(this);
    // The job's own monitor, handed to the main thread with the result: its state tells whether a newer
    // listing superseded this one.
    const auto ownMonitor = std::make_shared<std::shared_ptr<JobMonitor>>();
    // The monitor exists only once the job has been created, yet the job's closure needs it. The
    // closure therefore captures a shared holder that is still empty, and the holder is filled
    // after create and before schedule, so the running job finds it set.
    auto job = Job::create(QStringLiteral("LFS Locks"), Job::Flags{},
                           [self, module = gitModule_, ownMonitor](JobMonitor& monitor) {
                               GitResult<std::map<QString, QString>> locks =
                                   GetLfsLocksGitCommand::execute(*module, &monitor);
                               runOnMain([self, locks = std::move(locks), monitor = *ownMonitor] {
                                   if (!self || !monitor)
                                       return;
                                   // A newer listing owns the field and the rows.
                                   if (monitor->state() == JobMonitorState::canceled)
                                       return;
                                   // Done for failures as well: the listing is over and the
                                   // placeholder has to go. After an error the locks and rows of
                                   // the last good listing stay as they were.
                                   self->activeRefreshLocksJob_.reset();
                                   self->hidePlaceholder();
                                   if (!locks) {
                                       self->showErrorSheet(locks.error(), false);
                                       self->setStatus(SheetStatus::idle);
                                       return;
                                   }
                                   self->lfsLocks_ = *locks;
                                   self->reloadFiles();
                                   self->setStatus(SheetStatus::idle);
                               });
                           });
    *ownMonitor = job->sharedMonitor();
    activeRefreshLocksJob_ = job;
    queue->schedule(job);
}

// Rebuilds the rows from the stored paths and locks, without asking git, so it is cheap enough to
// run at each change of the filter.
void GitLfsStatusController::reloadFiles() {
    QStringList remembered;
    // The selection is remembered by path because row numbers shift: if the filter drops the first
    // of three files, a selected second file moves from row 1 to row 0. A selected file that is
    // filtered out leaves the selection, and clearing the filter does not bring it back.
    for (const LfsFile& item : selectedItems_)
        remembered.push_back(item.path);
    const QString filter = filterTextField ? filterTextField->textField()->text() : QString();
    filteredLfsFiles_ = LfsFilesList::filtered(LfsFilesList::merged(lfsFilePaths_, lfsLocks_), filter);
    if (!tableView)
        return;
    {
        // Filling the table passes through empty selections; only the final one counts.
        reloading_ = true;
        const QSignalBlocker blocker(tableView->selectionModel());
        tableView->clearContents();
        tableView->setRowCount(static_cast<int>(filteredLfsFiles_.size()));
        const QIcon lockIcon = QIcon::fromTheme(QStringLiteral("object-locked"));
        for (size_t row = 0; row < filteredLfsFiles_.size(); ++row) {
            const LfsFile& file = filteredLfsFiles_[row];
            auto* path = new QTableWidgetItem(
                FileTypeIconService::shared().icon(QFileInfo(file.path).suffix()), file.path);
            path->setToolTip(file.path);
            // A file without an owner is not locked and gets an empty cell without the icon.
            auto* owner = new QTableWidgetItem(file.owner.value_or(QString()));
            if (file.owner)
                owner->setIcon(lockIcon);
            tableView->setItem(static_cast<int>(row), pathColumn, path);
            tableView->setItem(static_cast<int>(row), ownerColumn, owner);
        }
        if (!remembered.isEmpty()) {
            tableView->clearSelection();
            for (const int row : LfsFilesList::rowsToSelect(filteredLfsFiles_, remembered))
                tableView->selectionModel()->select(tableView->model()->index(row, pathColumn),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // Has to be cleared before the call below, which would otherwise return at once.
        reloading_ = false;
    }
    // The selection model's signals were blocked during the refill, so selectedItems_ is brought
    // up to date by hand.
    selectionDidChange();
}

// Copies the selected files themselves instead of their rows, so that they remain usable when
// filteredLfsFiles_ is replaced.
void GitLfsStatusController::selectionDidChange() {
    if (reloading_ || !tableView)
        return;
    selectedItems_ = selectedElements(tableView->selectionModel(), filteredLfsFiles_);
}

std::shared_ptr<Job> GitLfsStatusController::lockButtonClicked() {
    return startLfsJob(true);
}

std::shared_ptr<Job> GitLfsStatusController::unlockButtonClicked() {
    return startLfsJob(false);
}

std::shared_ptr<Job> GitLfsStatusController::startLfsJob(bool lock) {
    // The paths are fixed at the click; selecting other files while the job runs does not change
    // what it locks or unlocks.
    QStringList paths;
    for (const LfsFile& item : selectedItems_)
        paths.push_back(item.path);
    QPointer<GitLfsStatusController> self(this);
    // The sheet stays up: the locks are read again, and a failure shows in the error window on top of it.
    return runSheetJob(
        *this, gitModule_,
        {.title = lock ? QStringLiteral("LFS Lock") : QStringLiteral("LFS Unlock"),
         .flags = kUserJobFlags,
         .inProgressText = LfsFilesList::runningText(lock, paths),
         .keepsSheetUp = true,
         .aroundEnd =
             [self](const GitResult<>& result, const std::function<void()>& end) {
                 // The sheet's own ending work runs first and may lead to the controller's
                 // deletion, hence the test of self after it.
                 end();
                 if (!self)
                     return;
                 // The locks are read again after a failure too, since some of the files may have
                 // been handled before it. The progress text that this sets is then cleared for
                 // the error window, whose end triggers another refresh unless it was canceled.
                 self->refreshLocks(false);
                 if (!result) {
                     self->setStatus(SheetStatus::idle);
                     self->showErrorSheet(result.error(), true);
                 }
             }},
        [module = gitModule_, paths, lock](JobMonitor& monitor, const SheetJobStatus&) -> SheetJobOutcome {
            return lock ? LfsLockGitCommand::execute(*module, paths, monitor)
                        : LfsUnlockGitCommand::execute(module, paths, monitor, false);
        });
}

// Presents the error on top of this sheet, which stays open. refreshAfter is carried along to
// errorSheetDidEnd. When no error window can be made, the error goes to the log and no refresh
// follows from here.
void GitLfsStatusController::showErrorSheet(const ResultError& error, bool refreshAfter) {
    const std::shared_ptr<ErrorSheetProvider> provider = ErrorSheetProvider::shared();
    std::shared_ptr<TarnSheetController> sheet =
        provider ? provider->makeErrorSheet(error, std::nullopt) : nullptr;
    if (!sheet) {
        TARN_LOG_ERROR("No error window to show the error: {}", error.description());
        return;
    }
    QPointer<GitLfsStatusController> self(this);
    presentOnTop(*this, std::move(sheet), [self, refreshAfter](TarnSheetController& ended) {
        if (self)
            self->errorSheetDidEnd(ended.result, refreshAfter);
    });
}

void GitLfsStatusController::errorSheetDidEnd(const TarnSheetResult& result, bool refreshAfter) {
    // The error window ends with an error only when its fix (the forced unlock) failed: that failure is
    // shown too, whatever git said.
    if (result.isError() && result.resultError())
        showErrorSheet(*result.resultError(), false);
    // The follow-up error above is shown with false, so a failed fix leads to one refresh, started
    // here, and not to a second when that window closes. A canceled error window changed nothing,
    // so the locks are not read again.
    if (refreshAfter && !result.isCancel())
        refreshLocks(false);
}

void GitLfsStatusController::filterTextDidChange(FilterTextField*) {
    reloadFiles();
}

// With no text to give up, canceling the filter closes the whole sheet, and as a success, since
// nothing is pending. With text still in the field the rows are built again and the sheet stays.
void GitLfsStatusController::filterDidCancel() {
    if (filterTextField && filterTextField->textField()->text().isEmpty()) {
        endSheet(TarnSheetResult::success());
        return;
    }
    reloadFiles();
}

void GitLfsStatusController::focusFilter() {
    if (filterTextField)
        filterTextField->textField()->setFocus(Qt::ShortcutFocusReason);
}

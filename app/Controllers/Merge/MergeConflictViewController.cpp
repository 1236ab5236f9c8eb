/*
 * Shows one conflicted file and settles it on a side, through the built-in merger or in an
 * external tool. Showing a conflict stores the file and repository state, picks one of two stacked
 * pages and starts a background load for it. The check states of the two cards are the user's
 * choice, from which the button's title and action are computed each time. Git work runs in jobs
 * that post their results back to the main thread. There a generation number drops loads for a
 * file no longer shown, and a resolving flag keeps a second resolution from starting while one
 * runs.
 */
#include "Controllers/Merge/MergeConflictViewController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "Controllers/Diff/WorkingDirectoryFileDiff.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Merge/SideBySideMergeController.h"
#include "Git/Commands/Merge/GetCommitSummaryGitCommand.h"
#include "Git/Commands/Merge/ResolveConflictGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/Reference.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/UserDefaults.h"
#include "Services/ExternalMergeSession.h"
#include "Services/PreferencesStore.h"
#include "Services/ThemeImages.h"

namespace {

// An empty name means that there is no state or no point for that side. MergeConflictChoice::make
// then falls back to "Local" or "Remote".
QString pointName(const std::optional<RepositoryState>& state, bool local) {
    if (!state)
        return {};
    const auto point = local ? state->localGitPoint() : state->remoteGitPoint();
    return point ? point->friendlyName() : QString();
}

} // namespace

// Keeps only a reference to the host, so the host must outlive this view.
MergeConflictViewController::MergeConflictViewController(SheetHost& host, QWidget* parent)
    : MergeConflictViewController([&host] { return &host; }, parent) {}

// The host is asked for whenever it is needed, so it may change or be null during the view's life.
MergeConflictViewController::MergeConflictViewController(std::function<SheetHost*()> host, QWidget* parent)
    : QWidget(parent)
    , host_(std::move(host)) {
    build();
}

// Builds both pages once. Later calls only switch between them and refill them, so the widgets and
// their connections stay the same from file to file.
void MergeConflictViewController::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    root->addWidget(stack_);

    conflictView_ = new QWidget(stack_);
    conflictView_->setObjectName(QStringLiteral("conflictView"));
    auto* column = new QVBoxLayout(conflictView_);
    auto* cards = new QGridLayout;
    // The remote side on the left, the local side on the right.
    remoteVersionCheckBox_ = new MergeConflictButton(conflictView_);
    localVersionCheckBox_ = new MergeConflictButton(conflictView_);
    remoteVersionCheckBox_->setAccessibleName(QStringLiteral("Remote Version"));
    localVersionCheckBox_->setAccessibleName(QStringLiteral("Local Version"));
    remoteCheckBox_ = new QCheckBox(QStringLiteral("Use this version"), conflictView_);
    localCheckBox_ = new QCheckBox(QStringLiteral("Use this version"), conflictView_);
    cards->addWidget(remoteVersionCheckBox_, 0, 0);
    cards->addWidget(localVersionCheckBox_, 0, 1);
    cards->addWidget(remoteCheckBox_, 1, 0, Qt::AlignHCenter);
    cards->addWidget(localCheckBox_, 1, 1, Qt::AlignHCenter);
    column->addLayout(cards);
    // From the middle of the remote card's column to the middle of the local card's, then down to the
    // buttons that make the result.
    auto* graphRow = new QHBoxLayout;
    mergeConflictGraph_ = new MergeConflictGraph(conflictView_);
    mergeConflictGraph_->setFixedHeight(20);
    // Stretches of 1, 2 and 1 give the graph the middle half of the row. Leaving spacing aside, in
    // a row 400 wide it runs from 100 to 300, which are the middles of two columns of 200.
    graphRow->addStretch(1);
    graphRow->addWidget(mergeConflictGraph_, 2);
    graphRow->addStretch(1);
    column->addLayout(graphRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    resolveButton_ = new QPushButton(conflictView_);
    externalToolButton_ = new QPushButton(QStringLiteral("Open in Merge Tool"), conflictView_);
    buttons->addWidget(resolveButton_);
    buttons->addWidget(externalToolButton_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    stack_->addWidget(conflictView_);

    conflictResolvedView_ = new QWidget(stack_);
    conflictResolvedView_->setObjectName(QStringLiteral("conflictResolvedView"));
    auto* resolvedColumn = new QVBoxLayout(conflictResolvedView_);
    resolvedColumn->setContentsMargins(0, 0, 0, 0);
    auto* stageBar = new QHBoxLayout;
    stageBar->setContentsMargins(8, 6, 8, 6);
    auto* resolvedLabel = new QLabel(QStringLiteral("Conflict resolved"), conflictResolvedView_);
    stageFileButton_ = new QPushButton(QStringLiteral("Stage File"), conflictResolvedView_);
    stageBar->addWidget(resolvedLabel);
    stageBar->addStretch(1);
    stageBar->addWidget(stageFileButton_);
    resolvedColumn->addLayout(stageBar);
    fileDiffView_ = new FileDiffView(conflictResolvedView_);
    resolvedColumn->addWidget(fileDiffView_, 1);
    stack_->addWidget(conflictResolvedView_);

    // Ties a card and its check box together, so that either one can be clicked. Each sets the
    // other, and this ends after one round because toggled is emitted only on a real change. The
    // graph is driven by the card alone: a click on the box reaches it through the card.
    const auto pair = [this](MergeConflictButton* card, QCheckBox* box,
                             void (MergeConflictGraph::*arm)(bool)) {
        connect(card, &QAbstractButton::toggled, this, [this, box, arm](bool on) {
            box->setChecked(on);
            (mergeConflictGraph_->*arm)(on);
            updateResolveButton();
        });
        connect(box, &QCheckBox::toggled, this, [this, card](bool on) {
            card->setChecked(on);
            updateResolveButton();
        });
    };
    pair(localVersionCheckBox_, localCheckBox_, &MergeConflictGraph::setLocal);
    pair(remoteVersionCheckBox_, remoteCheckBox_, &MergeConflictGraph::setRemote);
    connect(resolveButton_, &QPushButton::clicked, this, [this] { resolve(); });
    connect(externalToolButton_, &QPushButton::clicked, this, [this] { resolveInExternalMergeTool(); });
    connect(stageFileButton_, &QPushButton::clicked, this, [this] { stageFile(); });
}

SheetHost* MergeConflictViewController::host() const {
    return host_ ? host_() : nullptr;
}

// A presentError callback takes the place of the host's error sheet. The host is asked only when
// no callback is set.
void MergeConflictViewController::showError(const ResultError& error) {
    if (presentError) {
        presentError(error);
        return;
    }
    if (SheetHost* sheets = host())
        sheets->showErrorSheet(error);
}

// The callback wins over the host's queue, even when it returns null. Callers treat null as "no
// work can be run" and return.
std::shared_ptr<JobQueue> MergeConflictViewController::jobQueue() const {
    if (currentJobQueue)
        return currentJobQueue();
    SheetHost* sheets = host();
    return sheets ? sheets->sheetJobQueue() : nullptr;
}

// For callers without diff content. It opens the page for an unresolved conflict, and resolve()
// then takes a submodule by version, not by commit.
void MergeConflictViewController::showConflict(std::shared_ptr<const GitModule> gitModule,
                                               const ChangedFile& changedFile,
                                               std::optional<RepositoryState> repositoryState) {
    showConflict(nullptr, std::move(gitModule), changedFile, std::move(repositoryState), false);
}

// The module and repository state come from the callbacks at the time of the call. Either may be
// absent.
void MergeConflictViewController::showConflict(const std::shared_ptr<const DiffContent>& content,
                                               const ChangedFile& file, bool resolved) {
    showConflict(content, currentGitModule ? currentGitModule() : nullptr, file,
                 currentRepositoryState ? currentRepositoryState() : std::nullopt, resolved);
}

void MergeConflictViewController::showConflict(std::shared_ptr<const DiffContent> content,
                                               std::shared_ptr<const GitModule> gitModule,
                                               const ChangedFile& changedFile,
                                               std::optional<RepositoryState> repositoryState,
                                               bool resolved) {
    // Raised before anything else changes, so that a load still running for the previous file no
    // longer matches. A job started at generation 5 finds 6 here and its result is dropped.
    ++generation_;
    fileContent_ = std::move(content);
    gitModule_ = std::move(gitModule);
    changedFile_ = changedFile;
    repositoryState_ = std::move(repositoryState);
    // The resolved page has no sides to choose, so the cards, the graph and the commit details are
    // left alone.
    if (resolved) {
        stack_->setCurrentWidget(conflictResolvedView_);
        loadResolvedDiff();
        return;
    }
    stack_->setCurrentWidget(conflictView_);
    // For a conflicted file the index status describes the local side and the worktree status the
    // remote side. The whole class relies on this pairing.
    const bool localDeleted = changedFile.indexStatus() == ChangedFile::Status::deleted;
    const bool remoteDeleted = changedFile.worktreeStatus() == ChangedFile::Status::deleted;
    // Both sides start chosen when both have the file, which offers the merge at once. If one side
    // deleted it, neither starts chosen and the button stays disabled until the user picks a side.
    const bool bothPresent = !localDeleted && !remoteDeleted;
    for (MergeConflictButton* card : {localVersionCheckBox_.data(), remoteVersionCheckBox_.data()})
        card->setChecked(bothPresent);
    // Set directly as well as through the cards, because setChecked emits no signal when the state
    // already matches.
    localCheckBox_->setChecked(bothPresent);
    remoteCheckBox_->setChecked(bothPresent);
    mergeConflictGraph_->setLocal(bothPresent);
    mergeConflictGraph_->setRemote(bothPresent);
    // Cleared before the cards are filled, so they don't show the previous file's commits while
    // the new ones load.
    localDetails_.reset();
    remoteDetails_.reset();
    updateVersionButtons();
    loadCommitDetails();
}

// Runs twice for a conflict whose commits load: first without commit details, then again when they
// arrive. It doesn't touch the check states, so a choice made in between is kept.
void MergeConflictViewController::updateVersionButtons() {
    if (!changedFile_)
        return;
    const auto fill = [this](MergeConflictButton& card, bool local, ChangedFile::Status status,
                             const std::optional<CommitDetails>& details) {
        card.setChangeType(ChangedFile::displayName(status));
        card.setChangeTypeIcon(statusImageName(status));
        card.setGitPoint(repositoryState_ ? (local ? repositoryState_->localGitPoint()
                                                   : repositoryState_->remoteGitPoint())
                                          : nullptr);
        card.setCommit(details);
    };
    fill(*localVersionCheckBox_, true, changedFile_->indexStatus(), localDetails_);
    fill(*remoteVersionCheckBox_, false, changedFile_->worktreeStatus(), remoteDetails_);
    updateResolveButton();
}

// Looks up the commits of both sides in one job. It is skipped only when neither side has a
// commit. With one missing, the lookup still runs and receives the empty value for that side.
void MergeConflictViewController::loadCommitDetails() {
    const std::optional<QString> local = repositoryState_ ? repositoryState_->sideCommit(true) : std::nullopt;
    const std::optional<QString> remote =
        repositoryState_ ? repositoryState_->sideCommit(false) : std::nullopt;
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!gitModule_ || !queue || (!local && !remote))
        return;
    // The job works on copies and holds the view only through a guarded pointer, which is tested
    // on the main thread, where widgets are destroyed.
    const auto module = gitModule_;
    const uint64_t generation = generation_;
    QPointer<MergeConflictViewController> weakSelf(this);
    queue->schedule(Job::create(QStringLiteral("Load conflict commits"), Job::Flags(), [=](JobMonitor&) {
        const std::optional<CommitDetails> localDetails = GetCommitSummaryGitCommand::find(*module, local);
        const std::optional<CommitDetails> remoteDetails = GetCommitSummaryGitCommand::find(*module, remote);
        runOnMain([=] {
            // Tests the pointer first, as the generation can't be read from a view that is gone.
            if (!weakSelf || weakSelf->generation_ != generation)
                return;
            weakSelf->localDetails_ = localDetails;
            weakSelf->remoteDetails_ = remoteDetails;
            weakSelf->updateVersionButtons();
        });
    }));
}

void MergeConflictViewController::loadResolvedDiff() {
    const std::shared_ptr<JobQueue> queue = jobQueue();
    // The diff view gets its module and queue even when the checks below stop the load, so it
    // doesn't keep those of an earlier file.
    fileDiffView_->gitModule = gitModule_;
    fileDiffView_->jobQueue = queue;
    if (!gitModule_ || !changedFile_ || !queue)
        return;
    const auto module = gitModule_;
    const auto file = std::make_shared<const ChangedFile>(*changedFile_);
    // Read before the job is scheduled, so that a preference changed meanwhile doesn't affect a
    // load under way.
    const WorkingDirectoryFileDiff::Settings settings =
        WorkingDirectoryFileDiff::Settings::read(UserDefaults::standard());
    const uint64_t generation = generation_;
    QPointer<MergeConflictViewController> weakSelf(this);
    queue->schedule(
        Job::create(QStringLiteral("Loading diff for ") + file->path(), Job::Flags(), [=](JobMonitor&) {
            FileDiffView::Content content =
                WorkingDirectoryFileDiff::load(module, file, settings, false, true);
            runOnMain([=] {
                if (!weakSelf || weakSelf->generation_ != generation)
                    return;
                // A failure is the diff view's to show.
                weakSelf->fileDiffView_->content = content;
                weakSelf->fileDiffView_->reloadDiff();
            });
        }));
}

// Computed afresh from the cards at each call instead of being stored, so the button's title and
// what resolve() does come from the same state. Without a file it returns the default choice,
// whose action is none.
MergeConflictChoice MergeConflictViewController::choice() const {
    if (!changedFile_)
        return {};
    return MergeConflictChoice::make(localVersionCheckBox_->isChecked(), remoteVersionCheckBox_->isChecked(),
                                     changedFile_->indexStatus() == ChangedFile::Status::deleted,
                                     changedFile_->worktreeStatus() == ChangedFile::Status::deleted,
                                     pointName(repositoryState_, true), pointName(repositoryState_, false));
}

void MergeConflictViewController::updateResolveButton() {
    if (!changedFile_)
        return;
    const MergeConflictChoice current = choice();
    resolveButton_->setText(current.title);
    // While a resolution runs the title stays and both buttons are disabled. Code that changes
    // resolving_ must call this method afterwards for the buttons to follow.
    resolveButton_->setEnabled(current.enabled && !resolving_);
    externalToolButton_->setVisible(current.offersExternalTool);
    externalToolButton_->setEnabled(!resolving_);
}

// Runs work on the job's thread, then done on the main thread with the error, or with nothing on
// success. done is skipped when the view is gone, so it may capture this. Without a queue neither
// is called, so a caller that sets a flag for done to clear must check the queue first.
void MergeConflictViewController::runJob(const QString& name, std::function<GitResult<>(JobMonitor&)> work,
                                         std::function<void(const std::optional<ResultError>&)> done) {
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue)
        return;
    QPointer<MergeConflictViewController> weakSelf(this);
    queue->schedule(Job::create(name, Job::Flags::logged, [=](JobMonitor& monitor) {
        const GitResult<> result = work(monitor);
        std::optional<ResultError> error;
        if (!result)
            error = result.error();
        runOnMain([=] {
            if (weakSelf)
                done(error);
        });
    }));
}

// Carries out what the main button currently offers. A merge opens a sheet and returns, while
// taking one side runs a git job that ends in finishResolving().
void MergeConflictViewController::resolve() {
    if (!gitModule_ || !changedFile_ || resolving_)
        return;
    const MergeConflictChoice current = choice();
    // The button is disabled for this choice, so a click doesn't normally get here.
    if (current.action == MergeConflictChoice::Action::none) {
        TARN_LOG_ERROR("Can not reach here. Neither local or remote version is selected");
        return;
    }
    if (current.action == MergeConflictChoice::Action::merge) {
        SheetHost* sheets = host();
        if (!sheets)
            return;
        auto sheet = std::make_shared<SideBySideMergeController>(gitModule_, *changedFile_, repositoryState_);
        // Uses a tab width of 4 when no callback supplies one.
        sheet->setTabWidth(tabWidth ? tabWidth() : 4);
        QPointer<MergeConflictViewController> weakSelf(this);
        // The repository is refreshed however the sheet ended, since its result is ignored.
        // resolving_ is not set on this path.
        sheets->showOperationSheet(sheet, [weakSelf](const TarnSheetResult&) {
            if (weakSelf && weakSelf->refreshRepository)
                weakSelf->refreshRepository();
        });
        return;
    }
    // Checked before resolving_ is set. runJob() returns without calling back when there is no
    // queue, and the flag would then stay set with the buttons disabled.
    if (!jobQueue())
        return;
    const bool local = current.action == MergeConflictChoice::Action::takeLocal;
    const auto module = gitModule_;
    // Copied because the view may show another file before the job runs.
    const ChangedFile file = *changedFile_;
    std::function<GitResult<>(JobMonitor&)> work;
    // The cast gives null for missing content as well as for content of another kind. In both
    // cases the conflict is settled by version in the other branch.
    if (file.isSubmodule() && dynamic_cast<const UnmergedDiffContent*>(fileContent_.get())) {
        // The submodule is settled on one side's commit, read from git's conflict text.
        const std::optional<std::pair<Sha, Sha>> commits =
            parseSubmoduleMergeShas(static_cast<const UnmergedDiffContent&>(*fileContent_));
        if (!commits) {
            showError(ResultError::generic(
                local ? QStringLiteral("Failed to resolve submodule conflict. Local submodule commit is not "
                                       "defined")
                      : QStringLiteral("Failed to resolve submodule conflict. Remote submodule commit is "
                                       "not defined")));
            return;
        }
        // The pair holds the local commit first and the remote one second.
        const Sha sha = local ? commits->first : commits->second;
        work = [=](JobMonitor&) { return ResolveConflictGitCommand::execute(*module, file, sha); };
    } else {
        const UnmergedFileVersionType version =
            local ? UnmergedFileVersionType::local : UnmergedFileVersionType::remote;
        work = [=](JobMonitor&) { return ResolveConflictGitCommand::execute(*module, file, version); };
    }
    // Set before the job is scheduled, so that a second click finds the guard at the top of
    // resolve().
    resolving_ = true;
    updateResolveButton();
    runJob(QStringLiteral("Resolve conflict"), std::move(work),
           [this](const std::optional<ResultError>& error) { finishResolving(error); });
}

// Clears the flag first, because updateResolveButton() reads it. After an error the chosen side is
// kept, so the user can try again. After success both sides are chosen again and the owner is told
// to refresh.
void MergeConflictViewController::finishResolving(const std::optional<ResultError>& error) {
    resolving_ = false;
    if (error) {
        showError(*error);
        updateResolveButton();
        return;
    }
    chooseBoth();
    if (refreshRepository)
        refreshRepository();
}

// The check boxes follow the cards through their signals. The button is updated explicitly,
// because cards that were already checked emit nothing while resolving_ may have changed.
void MergeConflictViewController::chooseBoth() {
    for (MergeConflictButton* card : {localVersionCheckBox_.data(), remoteVersionCheckBox_.data()})
        card->setChecked(true);
    mergeConflictGraph_->setLocal(true);
    mergeConflictGraph_->setRemote(true);
    updateResolveButton();
}

// Works in two stages: a job checks out the versions, then the main thread starts the tool.
// resolving_ covers both, so the buttons stay disabled until the tool has started or failed to
// start.
void MergeConflictViewController::resolveInExternalMergeTool() {
    if (!gitModule_ || !changedFile_ || resolving_)
        return;
    const ChangedFile file = *changedFile_;
    TARN_LOG_INFO("Merge conflict in '{}' using merge tool", file.path());
    TARN_LOG_INFO("Local: ({})", ChangedFile::displayName(file.indexStatus()));
    TARN_LOG_INFO("Remote: ({})", ChangedFile::displayName(file.worktreeStatus()));
    // The tool's button is hidden when a side deleted the file, and the check is repeated here
    // before any version is checked out.
    if (file.indexStatus() == ChangedFile::Status::deleted ||
        file.worktreeStatus() == ChangedFile::Status::deleted) {
        TARN_LOG_ERROR("Cannot merge conflict when one of files is deleted.");
        return;
    }
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue)
        return;
    // The leading :: reaches the global function, which the member of the same name would
    // otherwise hide. The tool is settled before the job starts, so a later change of preference
    // does not affect this run.
    const MergeTool tool = mergeTool ? mergeTool() : ::mergeTool();
    const auto module = gitModule_;
    resolving_ = true;
    updateResolveButton();
    QPointer<MergeConflictViewController> weakSelf(this);
    // The versions are checked out by git on the job's thread; the tool is started on the main thread,
    // whose event loop sees it end and removes the version files then.
    queue->schedule(
        Job::create(QStringLiteral("Check out conflict versions"), Job::Flags::logged, [=](JobMonitor&) {
            GitResult<ExternalMergeSession::CheckedOutVersions> versions =
                ExternalMergeSession::checkOut(*module, file.path());
            runOnMain([=] {
                if (!weakSelf) {
                    // With the view gone no tool will be started to clean up after, so the files
                    // already checked out are removed here. A failed checkout leaves no versions
                    // to pass on.
                    if (versions)
                        ExternalMergeSession::discard(*versions);
                    return;
                }
                weakSelf->resolving_ = false;
                // A failed checkout is turned into a failed start, so that one branch below
                // reports both kinds of error.
                const GitResult<> started =
                    versions ? ExternalMergeSession::start(tool, *versions, *module, file.path())
                             : GitResult<>(gitFailure(versions.error()));
                if (!started) {
                    weakSelf->showError(started.error());
                    weakSelf->updateResolveButton();
                    return;
                }
                // Also enables the buttons again, through updateResolveButton(). This happens once
                // the tool has started, without waiting for it to end.
                weakSelf->chooseBoth();
                if (weakSelf->refreshRepository)
                    weakSelf->refreshRepository();
            });
        }));
}

// Only hands a copy of the file, in a list of one, to the stageFiles callback. The staging and any
// refresh after it are up to that callback, and without one the button does nothing.
void MergeConflictViewController::stageFile() {
    if (!changedFile_ || !stageFiles)
        return;
    stageFiles({std::make_shared<const ChangedFile>(*changedFile_)});
}

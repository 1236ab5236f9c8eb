/*
 * Runs a background walk over the commits brought in by one merge and lists them in a small
 * revision table inside a tooltip. create() builds the widgets and schedules the job, whose result
 * returns to the main thread and ends in showStorage() or showError(). showStorage() puts a
 * reduced RepositoryData into data_; from then on a collapse change goes through configure(),
 * which swaps in a copy with the new state and reloads the data source. The controller is a child
 * of its own view, so deleting the view deletes it and cancels a running walk.
 */
#include "Controllers/RevisionDetails/RevisionGraphTooltipController.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "Controls/SpinningProgressIndicator.h"
#include "Controls/Tooltips/MouseTrackingView.h"
#include "Git/Commands/Revision/GetMergedRevisionsGitCommand.h"
#include "Models/CollapseState.h"
#include "Models/ReferenceFilter.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryStashes.h"
#include "Models/RepositoryWorktrees.h"
#include "Platform/MainThread.h"
#include "UI/RevisionList/RevisionTableController.h"
#include "UI/RevisionList/RevisionTableModel.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"

// The order matters: setupViews() gives the new object its owner and creates the widgets that
// startLoading() shows and hides.
RevisionGraphTooltipController* RevisionGraphTooltipController::create(RevisionGraphTooltipSource source,
                                                                       OidHandle oidHandle) {
    auto* controller = new RevisionGraphTooltipController(std::move(source), oidHandle);
    controller->setupViews();
    controller->startLoading();
    return controller;
}

std::function<QWidget*(OidHandle)>
RevisionGraphTooltipController::content(RevisionGraphTooltipSource source) {
    // Each call copies the captured source into a new controller, so one content function can
    // serve many tooltips. The caller gets only the widget, which owns its controller.
    return
        [source = std::move(source)](OidHandle handle) -> QWidget* { return create(source, handle)->view(); };
}

RevisionGraphTooltipController::RevisionGraphTooltipController(RevisionGraphTooltipSource source,
                                                               OidHandle oidHandle)
    : source_(std::move(source))
    , oidHandle_(oidHandle)
    , revisionsDataSource_(RevisionsDataSource::create()) {}

RevisionGraphTooltipController::~RevisionGraphTooltipController() {
    // A walk still running has no tooltip to show its result in.
    if (job_)
        job_->monitor().cancel();
    // Released by hand before the other members, because the table controller uses the data source
    // and reads data_ through a lambda that captures this.
    tableController_.reset();
}

void RevisionGraphTooltipController::setupViews() {
    view_ = new MouseTrackingView();
    // Reverses the usual ownership: the view is the parent, so whoever deletes the tooltip's
    // widget also ends this object.
    setParent(view_);
    auto* layout = new QVBoxLayout(view_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tableView_ = new RevisionTableView(view_);
    tableView_->horizontalHeader()->hide();
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setFixedWidth(tableWidth);
    // A starting height only; updateScrollViewHeight() replaces it once the rows are known.
    tableView_->setFixedHeight(75);
    layout->addWidget(tableView_);
    truncatedLabel_ = new QLabel(view_);
    truncatedLabel_->setContentsMargins(8, 2, 8, 4);
    truncatedLabel_->hide();
    layout->addWidget(truncatedLabel_);

    busyIndicator_ = new SpinningProgressIndicator(view_);
    busyIndicator_->setFixedSize(16, 16);
    textField_ = new QLabel(view_);
    textField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textField_->setWordWrap(true);
    QFont font = textField_->font();
    font.setPointSizeF(14);
    textField_->setFont(font);
    // The limit makes word wrap take effect, so a long error message grows downwards instead of
    // widening the tooltip.
    textField_->setMaximumWidth(tableWidth - 40);
    // The spinner and the error take the hidden table's place, centred.
    layout->addWidget(busyIndicator_, 0, Qt::AlignCenter);
    layout->addWidget(textField_, 0, Qt::AlignCenter);

    // The lambda hands out data_ as it is at the time of the call: null while loading, and the
    // latest copy after each configure().
    tableController_ = std::make_unique<RevisionTableController>(
        revisionsDataSource_, [this]() -> std::shared_ptr<const RepositoryData> { return data_; });
    tableController_->attach(*tableView_);
    // Qt keeps widths and hidden flags per header section, and sections come from the model, so
    // these calls follow attach().
    tableView_->setColumnWidth(RevisionTableModel::author, authorColumnWidth);
    tableView_->setColumnHidden(RevisionTableModel::sha, true);
    tableView_->setColumnWidth(RevisionTableModel::date, dateColumnWidth);
    // The tooltip is itself a tooltip: its merges toggle, but open no tooltip of their own.
    tableView_->graphPointer().showsTooltip = false;
    // A merge toggled in the table comes back here as a new collapse state and is applied by
    // configure().
    tableController_->onUpdateCollapseState = [this](std::shared_ptr<const CollapseState> state) {
        configure(std::move(state));
    };
}

void RevisionGraphTooltipController::startLoading() {
    tableView_->hide();
    textField_->hide();
    busyIndicator_->show();
    busyIndicator_->startAnimation();
    // A getter that is not set counts the same as one that returns nothing; both end in the early
    // return below.
    gitModule_ = source_.gitModule ? source_.gitModule() : nullptr;
    commitStore_ = source_.commitStore ? source_.commitStore() : nullptr;
    jobQueue_ = source_.jobQueue ? source_.jobQueue() : nullptr;
    const std::shared_ptr<const RepositoryData> repositoryData =
        source_.repositoryData ? source_.repositoryData() : nullptr;
    // Without them there is nothing to walk: the spinner keeps turning until the tooltip closes.
    if (!gitModule_ || !commitStore_ || !jobQueue_ || !repositoryData)
        return;
    // The handle is turned into a Sha here, before the job starts, so the job does not need to
    // touch the controller.
    const Sha merge = commitStore_->sha(oidHandle_);
    const std::weak_ptr<int> alive = lifetime_;
    // The job only carries these two guards; they are tested on the main thread, where the
    // controller lives and dies.
    const QPointer<RevisionGraphTooltipController> self(this);
    // The job holds its own copies of the module, the store and the repository data, so it can
    // finish or notice its cancellation after the tooltip has closed.
    job_ = Job::create(
        QStringLiteral("Get Revision Storage '") + merge.hexString() + QLatin1Char('\''), Job::Flags(),
        [self, alive, module = gitModule_, store = commitStore_, merge, repositoryData](JobMonitor& monitor) {
            auto result = GetMergedRevisionsGitCommand::execute(*module, merge, *store, monitor);
            // A cancelled walk posts nothing, so neither a partial list nor an error appears.
            if (monitor.state() == JobMonitorState::canceled)
                return;
            runOnMain([self, alive, repositoryData, result = std::move(result)] {
                if (!alive.lock() || !self)
                    return;
                // Dropped before the result is shown, so the destructor has no finished job left
                // to cancel.
                self->job_.reset();
                if (result)
                    self->showStorage(result->storage, result->truncated, repositoryData);
                else
                    self->showError(result.error().description());
            });
        });
    // job_ is assigned before scheduling, so the destructor can cancel the walk from the moment it
    // is queued.
    jobQueue_->schedule(job_);
}

void RevisionGraphTooltipController::showError(const QString& description) {
    // Ends the loading phase without a table: data_ stays null, so configure() keeps ignoring
    // collapse changes.
    state_ = State::failed;
    busyIndicator_->stopAnimation();
    busyIndicator_->hide();
    tableView_->hide();
    textField_->setText(QStringLiteral("Error: ") + description);
    textField_->show();
}

void RevisionGraphTooltipController::showStorage(
    std::shared_ptr<const RevisionStorage> storage, bool truncated,
    const std::shared_ptr<const RepositoryData>& repositoryData) {
    state_ = State::shown;
    truncated_ = truncated;
    busyIndicator_->stopAnimation();
    busyIndicator_->hide();
    RepositoryData::Fields fields;
    const std::shared_ptr<const RepositoryReferences>& references = repositoryData->references();
    // For this table HEAD is the merge itself, whatever is checked out. A repository without
    // references starts from the empty storage, so replacingHead() has something to work on.
    const std::shared_ptr<const ReferenceStorage> detached =
        (references ? references->referenceStorage() : ReferenceStorage::empty())->replacingHead(oidHandle_);
    auto filter =
        std::make_shared<const ReferenceFilter>(*detached, QStringList{}, QStringList{}, false, std::nullopt);
    fields.references =
        std::make_shared<const RepositoryReferences>(detached, std::move(filter), QStringList{});
    fields.revisionStorage = std::move(storage);
    // Missing remotes and worktrees become empty objects, so these fields are not null for the
    // code that reads them.
    fields.remotes = repositoryData->remotes() ? repositoryData->remotes() : RepositoryRemotes::empty();
    fields.worktrees =
        repositoryData->worktrees() ? repositoryData->worktrees() : RepositoryWorktrees::empty();
    // Stashes and the reflog are turned off even if the main list shows them, because the tooltip
    // is about the walked commits alone.
    fields.stashes = RepositoryStashes::empty();
    fields.showStashesInRevisionList = false;
    fields.reflog = false;
    fields.gitConfig = repositoryData->gitConfig();
    fields.collapseState = CollapseState::empty();
    // Must be set before configure(), which returns at once while data_ is null and otherwise
    // copies it.
    data_ = std::make_shared<const RepositoryData>(std::move(fields));
    // Every merge of the list is drawn collapsed except the one the tooltip is about.
    configure(std::make_shared<const CollapseState>(true, std::unordered_set<OidHandle>{oidHandle_}));
    tableView_->show();
    if (truncated_) {
        truncatedLabel_->setText(QStringLiteral("Only the first %1 commits are shown")
                                     .arg(GetMergedRevisionsGitCommand::defaultLimit));
        truncatedLabel_->show();
    }
    // Comes after the reload in configure(), because the height is worked out from the data
    // source's row count.
    updateScrollViewHeight();
}

void RevisionGraphTooltipController::configure(std::shared_ptr<const CollapseState> collapseState) {
    if (!data_)
        return;
    // The snapshot is replaced by a copy with the new state, not edited. It has to be stored
    // before the reload, so that the rows and the table controller's lambda see the same data.
    data_ = data_->copy(std::move(collapseState));
    revisionsDataSource_->reload(
        RevisionsDataSource::contentsOf(*data_, jobQueue_, gitModule_, commitStore_));
}

void RevisionGraphTooltipController::expandMerge(OidHandle handle) {
    if (tableController_)
        tableController_->expandMerge(handle);
}

void RevisionGraphTooltipController::collapseMerge(OidHandle handle) {
    if (tableController_)
        tableController_->collapseMerge(handle);
}

int RevisionGraphTooltipController::scrollViewHeight() const {
    const int rows = revisionsDataSource_ ? static_cast<int>(revisionsDataSource_->rowCount()) : 0;
    // Example: with a section height of 20 and 3 rows, within the maximum, the result is 20 * 3 +
    // 10 = 70. More rows than the maximum do not add height and are reached by scrolling; no rows
    // leave 10.
    return tableView_->verticalHeader()->defaultSectionSize() * std::min(rows, maximumVisibleRows) + 10;
}

void RevisionGraphTooltipController::updateScrollViewHeight() {
    // configure() does not call this, so a merge expanded later keeps the height and scrolls.
    // adjustSize() then fits the whole view to the table's new fixed height.
    tableView_->setFixedHeight(scrollViewHeight());
    view_->adjustSize();
}

/*
 * Lists a queue's jobs in a table beside the details of the selected one. Timer ticks and mode
 * changes both go through refresh(), which rebuilds the rows when the log version differs from the
 * remembered one, updates every item and redraws the dirty ones. It ends in updateSelection(),
 * which the table's selection signal also calls directly. There the selected job's values are
 * compared with cached copies, and a difference sets the dirty flag without which the detail views
 * are left alone. The filter is the checked segment, read again at each rebuild.
 */
#include "UI/ActivityManager/ActivityManagerController.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "Jobs/JobQueue.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/DesignConsts.h"
#include "Services/OutputColoring.h"
#include "UI/ActivityManager/ActivityManagerTableCellView.h"
#include "UI/ActivityManager/ActivityManagerTableModel.h"

namespace {

constexpr int kRowHeight = 46;
constexpr int minimumJobListWidth = 220;

// Decides whether a job appears under a view mode. Only everyJob ignores the logged flag. A job
// flagged both logged and background is listed under allJobs and backgroundJobs but not under
// userJobs, which is handled by the default branch together with any unknown mode.
bool listedIn(int mode, const Job& job) {
    const Job::Flags flags = job.flags();
    switch (mode) {
    case ActivityManagerController::everyJob:
        return true;
    case ActivityManagerController::allJobs:
        return flags.contains(Job::Flags::logged);
    case ActivityManagerController::backgroundJobs:
        return flags.contains(Job::Flags::logged) && flags.contains(Job::Flags::background);
    default:
        return flags.contains(Job::Flags::logged) && !flags.contains(Job::Flags::background);
    }
}

// Makes the text that stands in for an empty list or an empty selection. The label is disabled
// only to get the palette's greyed text colour.
QLabel* makeFallback(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    return label;
}

} // namespace

ActivityManagerController::ActivityManagerController(std::shared_ptr<JobQueue> jobQueue, QWidget* parent)
    : ActivityManagerController(std::move(jobQueue), UserDefaults::standard(), parent) {}

// Members are initialised in the order the header declares them, so selectedJobDetailsView has to
// be declared before the labels and the text view that take it as their parent. The body builds
// the layouts and calls viewDidLoad() last.
ActivityManagerController::ActivityManagerController(std::shared_ptr<JobQueue> jobQueue,
                                                     UserDefaults& defaults, QWidget* parent)
    : QWidget(parent)
    , viewModeBar(new QWidget(this))
    , viewModeSegmentedControl(new QButtonGroup(this))
    , jobListFallbackView(makeFallback(QStringLiteral("No Jobs"), this))
    , tableView(new QTableView(this))
    , selectedJobFallbackView(makeFallback(QStringLiteral("No Job Selected"), this))
    , selectedJobDetailsView(new QWidget(this))
    , selectedJobNameLabel(new QLabel(selectedJobDetailsView))
    , selectedJobStatusTextField(new QLabel(selectedJobDetailsView))
    , selectedJobFinishTimeLabel(new QLabel(selectedJobDetailsView))
    , selectedJobOutputTextView(new QTextBrowser(selectedJobDetailsView))
    , jobQueue_(std::move(jobQueue))
    , defaults_(defaults)
    , model_(new ActivityManagerTableModel(this)) {
    auto* modeLayout = new QHBoxLayout(viewModeBar);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(0);
    // Two stretches with nothing between them yet: viewDidLoad() inserts the segments there, which
    // centres them.
    modeLayout->addStretch();
    modeLayout->addStretch();

    // The model has to be set before the connection below, because setModel() gives the table a
    // new selection model and a connection to the earlier one would stay silent.
    tableView->setModel(model_);
    tableView->horizontalHeader()->hide();
    tableView->horizontalHeader()->setStretchLastSection(true);
    tableView->verticalHeader()->hide();
    tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView->verticalHeader()->setDefaultSectionSize(kRowHeight);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setShowGrid(false);
    tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ActivityManagerController::updateSelection);

    auto* list = new QWidget(this);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(tableView);
    listLayout->addWidget(jobListFallbackView);

    selectedJobNameLabel->setFont(Consts::Design::tableSemiboldFont());
    selectedJobNameLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    selectedJobStatusTextField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    selectedJobFinishTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // QLabel otherwise guesses the format, and a job name or status that looks like markup would
    // be rendered as rich text.
    for (QLabel* label : {selectedJobNameLabel, selectedJobStatusTextField, selectedJobFinishTimeLabel})
        label->setTextFormat(Qt::PlainText);
    selectedJobOutputTextView->setAccessibleName(QStringLiteral("Output"));
    // With link handling off, a click only emits anchorClicked and openLink() decides. Otherwise
    // the browser would try to load the link itself in place of the output.
    selectedJobOutputTextView->setOpenLinks(false);
    selectedJobOutputTextView->setOpenExternalLinks(false);
    // Nobody edits the log, and an undo history would keep a record of each appended piece.
    selectedJobOutputTextView->document()->setUndoRedoEnabled(false);
    selectedJobOutputTextView->document()->setDefaultFont(outputFont(false));
    connect(selectedJobOutputTextView, &QTextBrowser::anchorClicked, this,
            &ActivityManagerController::openLink);

    auto* details = new QVBoxLayout(selectedJobDetailsView);
    details->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(selectedJobNameLabel, 1);
    titleRow->addWidget(selectedJobFinishTimeLabel);
    details->addLayout(titleRow);
    details->addWidget(selectedJobStatusTextField);
    details->addWidget(selectedJobOutputTextView, 1);

    auto* detailPane = new QWidget(this);
    auto* detailLayout = new QVBoxLayout(detailPane);
    detailLayout->setContentsMargins(4, 0, 0, 0);
    // Both widgets share the pane; updateDetailViews() shows one and hides the other.
    detailLayout->addWidget(selectedJobDetailsView);
    detailLayout->addWidget(selectedJobFallbackView);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setAccessibleName(QStringLiteral("Activities and Output"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(list);
    splitter->addWidget(detailPane);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    // The job names ("Pull", "Checkout …") stay readable however the popover is sized.
    list->setMinimumWidth(minimumJobListWidth);
    // 440 and 660 pixels, the same 2 to 3 ratio as the stretch factors. The splitter scales them
    // to the width it really has.
    splitter->setSizes({2 * minimumJobListWidth, 3 * minimumJobListWidth});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(viewModeBar);
    layout->addWidget(splitter, 1);

    // Comes last because it fills the table and the detail views, so every widget, layout and
    // connection must exist by now.
    viewDidLoad();
}

ActivityManagerController::~ActivityManagerController() = default;

// Creates the segments, restores the stored view mode, then loads the rows and selects the first.
// The mode must be restored before refresh(), since the rebuild filters by the checked segment.
void ActivityManagerController::viewDidLoad() {
    // buttons() returns a list of its own, so removing buttons from the group does not disturb the
    // loop.
    for (QAbstractButton* button : viewModeSegmentedControl->buttons()) {
        viewModeSegmentedControl->removeButton(button);
        delete button;
    }
    auto* modeLayout = static_cast<QHBoxLayout*>(viewModeBar->layout());
    // Index 0 is the first stretch. The segments go in at 1, 2 and 3 and push the second stretch
    // to index 4.
    int position = 1;
    const std::pair<const char*, int> segments[] = {
        {"All", allJobs}, {"User", userJobs}, {"Background", backgroundJobs}};
    for (const auto& [label, tag] : segments) {
        auto* segment = new QToolButton(viewModeBar);
        segment->setText(QString::fromLatin1(label));
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        // The view mode serves as the button's id, so checkedId() can be read as a mode without a
        // lookup table.
        viewModeSegmentedControl->addButton(segment, tag);
        modeLayout->insertWidget(position++, segment);
    }
    viewModeSegmentedControl->setExclusive(true);
    connect(viewModeSegmentedControl, &QButtonGroup::idClicked, this,
            &ActivityManagerController::modeChanged);

    selectSegment(static_cast<int>(defaults_.value(Settings::activityManagerViewMode)));

    selectedJobOutputTextView->setReadOnly(true);
    // Long git output lines wrap, so that the log reads without scrolling sideways.
    selectedJobOutputTextView->setLineWrapMode(QTextEdit::WidgetWidth);
    // A word is broken only when it does not fit on a line by itself, as with a long path or hash.
    selectedJobOutputTextView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    refresh(true);
    // Needs the rows that refresh() has just made. The selection signal then fills the detail
    // views, so no second refresh is required.
    selectFirstRow();
}

// Checks the segment with this id, or leaves all of them unchecked when none has it, as for
// everyJob. setChecked() does not emit idClicked, so modeChanged() does not run and the stored
// setting is not rewritten.
void ActivityManagerController::selectSegment(int tag) {
    if (QAbstractButton* segment = viewModeSegmentedControl->button(tag)) {
        segment->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go.
    viewModeSegmentedControl->setExclusive(false);
    for (QAbstractButton* segment : viewModeSegmentedControl->buttons())
        segment->setChecked(false);
    viewModeSegmentedControl->setExclusive(true);
}

// Does nothing on an empty table. Otherwise a changed selection reaches updateSelection() through
// the signal.
void ActivityManagerController::selectFirstRow() {
    if (model_->rowCount() > 0)
        tableView->selectRow(0);
}

// checkedId() is -1 when no segment is checked. The range test relies on everyJob being the lowest
// mode and backgroundJobs the highest.
int ActivityManagerController::selectedViewMode() const {
    const int tag = viewModeSegmentedControl->checkedId();
    return tag >= everyJob && tag <= backgroundJobs ? tag : userJobs;
}

const std::vector<std::shared_ptr<JobItem>>& ActivityManagerController::jobs() const {
    return model_->jobs();
}

// Also null for a valid row that has no cell yet, which is how viewForRow() knows that it must
// create one.
ActivityManagerTableCellView* ActivityManagerController::cellView(int row) const {
    if (row < 0 || row >= model_->rowCount())
        return nullptr;
    return qobject_cast<ActivityManagerTableCellView*>(tableView->indexWidget(model_->index(row, 0)));
}

void ActivityManagerController::modeChanged() {
    const int mode = selectedViewMode();
    if (mode != everyJob)
        defaults_.set(Settings::activityManagerViewMode, static_cast<ActivityViewMode>(mode));
    // Forgets the remembered log version, so that refresh() rebuilds the rows for the new filter.
    // If no job had been logged since the last rebuild, the versions would match and the old rows
    // would stay.
    userJobsVersion_ = 0;
    refresh(false);
    selectFirstRow();
}

void ActivityManagerController::refreshTimerTickWithTimer() {
    refresh(true);
}

void ActivityManagerController::refresh(bool animated) {
    JobQueue& queue = *jobQueue_;
    if (queue.jobLogVersion() != userJobsVersion_)
        rebuildJobs(queue);

    // This refers to the model's own vector, so nothing inside the loop may insert or remove rows.
    const auto& rows = model_->jobs();
    for (size_t row = 0; row < rows.size(); ++row) {
        JobItem& item = *rows[row];
        item.update();
        if (item.isDirty) {
            // viewForRow() creates a missing cell and never returns null, so the result can be
            // used directly.
            viewForRow(static_cast<int>(row))->configure(item);
            model_->reloadRow(static_cast<int>(row));
        }
    }

    const bool empty = rows.empty();
    jobListFallbackView->setVisible(empty);
    tableView->setVisible(!empty);

    // Needed even when the selection has not moved: the selected job's status, finish time and
    // output change without any signal.
    updateSelection();
}

// Brings the model's rows in line with the jobs that pass the current filter, walking both lists
// by job id, and then remembers the log version they stand for.
void ActivityManagerController::rebuildJobs(JobQueue& queue) {
    // The version is read before the log, so a job logged in between brings one more rebuild, never one
    // less.
    const uint32_t version = queue.jobLogVersion();
    const int mode = selectedViewMode();
    const std::vector<std::shared_ptr<Job>> listed =
        queue.loggedJobs([mode](const Job& job) { return listedIn(mode, job); });

    // At the top of each pass, the rows before index hold the same jobs as listed before index.
    // index moves on only after a match or an insertion of listed[index].
    size_t index = 0;
    while (index < model_->jobs().size() && index < listed.size()) {
        const int64_t current = model_->jobs()[index]->job->id();
        const int64_t next = listed[index]->id();
        if (current < next) {
            removeRow(static_cast<int>(index));
        } else if (current > next) {
            insertRow(static_cast<int>(index), std::make_shared<JobItem>(listed[index]));
            ++index;
        } else {
            // Same job: its JobItem and cell stay, and with them the row's selection.
            ++index;
        }
    }
    // Surplus rows go from the end, so no remaining row number shifts. With index 2 and five rows,
    // rows 4, 3 and 2 are removed.
    while (model_->jobs().size() > index)
        removeRow(static_cast<int>(model_->jobs().size()) - 1);
    // Whatever is left in listed goes below the rows. On an empty table this loop adds every job.
    for (; index < listed.size(); ++index)
        insertRow(static_cast<int>(index), std::make_shared<JobItem>(listed[index]));

    userJobsVersion_ = version;
}

// The model row comes first, because viewForRow() attaches the cell to that row's index.
void ActivityManagerController::insertRow(int row, std::shared_ptr<JobItem> item) {
    model_->insertItem(row, std::move(item));
    viewForRow(row);
}

void ActivityManagerController::removeRow(int row) {
    model_->removeItem(row);
}

// Returns the row's cell, creating, connecting and filling it when there is none. This keeps one
// cell per row however often a refresh asks.
ActivityManagerTableCellView* ActivityManagerController::viewForRow(int row) {
    if (ActivityManagerTableCellView* existing = cellView(row))
        return existing;
    auto* cell = new ActivityManagerTableCellView;
    connect(cell, &ActivityManagerTableCellView::cancelJob, this, &ActivityManagerController::cancelJob);
    // The table takes ownership of the cell here, which is why it was created without a parent.
    tableView->setIndexWidget(model_->index(row, 0), cell);
    if (const std::shared_ptr<JobItem> item = model_->item(row))
        cell->configure(*item);
    return cell;
}

void ActivityManagerController::cancelJob(ActivityManagerTableCellView* sender) {
    if (!sender)
        return;
    // The cell does not keep its job alive. The lock does so until cancel() has returned, and
    // yields null when the job is already gone.
    const std::shared_ptr<Job> job = sender->job().lock();
    if (!job)
        return;
    const auto& rows = model_->jobs();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const std::shared_ptr<JobItem>& item) { return item->job == job; });
    if (row != rows.end())
        job->monitor().cancel();
}

std::shared_ptr<JobItem> ActivityManagerController::selectedRowItem() const {
    // The table allows a single selection, so the first entry is the only one.
    const QModelIndexList selected = tableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return nullptr;
    return model_->item(selected.first().row());
}

// The order matters: the old item is saved before it is overwritten, the cache comparison sets the
// dirty flag, and updateDetailViews() consumes it. The row styles are refreshed in any case, since
// rows may have been added or moved.
void ActivityManagerController::updateSelection() {
    const std::shared_ptr<JobItem> previous = selectedJob_;
    selectedJob_ = selectedRowItem();
    updateSelectionCache(previous);
    updateDetailViews();
    updateBackgroundStyles();
}

// Copies the shown values of the selected job and marks the details dirty when one differs. It
// only ever sets the flag; updateDetailViews() clears it. Without a selection the values become
// empty.
void ActivityManagerController::updateSelectionCache(const std::shared_ptr<JobItem>& previous) {
    // Compares the items, not their jobs, so a new JobItem for the same job counts as a change.
    if (selectedJob_ != previous)
        selectedJobIsDirty_ = true;

    const QString name = selectedJob_ ? selectedJob_->name : QString();
    if (name != selectedJobName_) {
        selectedJobIsDirty_ = true;
        selectedJobName_ = name;
    }
    const std::optional<Job::Time> finish = selectedJob_ ? selectedJob_->job->finishTime() : std::nullopt;
    if (finish != selectedJobFinishTime_) {
        selectedJobIsDirty_ = true;
        selectedJobFinishTime_ = finish;
    }
    // The status text too, or a job canceled while it runs would still read "running" beside the row's
    // "canceling...".
    const QString status = selectedJob_ ? selectedJob_->statusString : QString();
    if (status != selectedJobStatus_) {
        selectedJobIsDirty_ = true;
        selectedJobStatus_ = status;
    }
    // updateDetailViews() works from this copy and does not ask the monitor again, so the text it
    // shows and the length it records belong together even if the job writes more meanwhile.
    const QString output = selectedJob_ ? selectedJob_->job->monitor().output() : QString();
    if (output != selectedJobOutput_) {
        selectedJobIsDirty_ = true;
        selectedJobOutput_ = output;
    }
}

void ActivityManagerController::updateDetailViews() {
    if (!selectedJobIsDirty_)
        return;
    // The text view is hidden but keeps its text, and activeJob_ still names the item it belongs
    // to. Selecting that item again therefore appends only what is new.
    if (!selectedJob_) {
        selectedJobFallbackView->show();
        selectedJobDetailsView->hide();
        selectedJobIsDirty_ = false;
        return;
    }
    selectedJobFallbackView->hide();
    selectedJobDetailsView->show();
    selectedJobNameLabel->setText(selectedJob_->name);
    selectedJobStatusTextField->setText(selectedJob_->statusString);
    selectedJobFinishTimeLabel->setText(selectedJobFinishTime_ ? shortDateTimeText(*selectedJobFinishTime_)
                                                               : QString());

    const QString& text = selectedJobOutput_;
    // Another item's output replaces the text. For the same item the lengths decide: with 120
    // characters shown and 150 in the output, the last 30 are appended; with 120 in both, the tail
    // is empty and nothing happens; with 90 in the output, everything is replaced.
    if (!activeJob_ || activeJob_ != selectedJob_) {
        replaceOutput(text);
    } else if (text.size() >= shownOutputLength_) {
        // A job's output only grows; the part already shown is kept as it is.
        appendOutput(text.mid(shownOutputLength_));
    } else {
        replaceOutput(text);
    }
    shownOutputLength_ = text.size();
    activeJob_ = selectedJob_;
    selectedJobIsDirty_ = false;
}

void ActivityManagerController::updateBackgroundStyles() {
    // -1 matches no row, so without a selection every cell gets the normal style. The cells are
    // widgets with text colours of their own and do not follow the table's selection by
    // themselves.
    const int selectedRow = [&] {
        const QModelIndexList selected = tableView->selectionModel()->selectedRows();
        return selected.isEmpty() ? -1 : selected.first().row();
    }();
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (ActivityManagerTableCellView* cell = cellView(row))
            cell->setBackgroundStyle(row == selectedRow
                                         ? ActivityManagerTableCellView::BackgroundStyle::emphasized
                                         : ActivityManagerTableCellView::BackgroundStyle::normal);
    }
}

void ActivityManagerController::replaceOutput(const QString& text) {
    QTextDocument* document = selectedJobOutputTextView->document();
    document->clear();
    QTextCursor cursor(document);
    colorizeGitOutput(text).insert(cursor, selectedJobOutputTextView->palette());
    // Newly shown output starts at its first line, whereas appendOutput() leaves the scroll
    // position to the reader.
    selectedJobOutputTextView->moveCursor(QTextCursor::Start);
    selectedJobOutputTextView->verticalScrollBar()->setValue(0);
    selectedJobOutputTextView->horizontalScrollBar()->setValue(0);
}

void ActivityManagerController::appendOutput(const QString& tail) {
    if (tail.isEmpty())
        return;
    // A separate cursor on the document, so text can be added at the end without scrolling the
    // view there.
    QTextCursor cursor(selectedJobOutputTextView->document());
    cursor.movePosition(QTextCursor::End);
    // The coloured text may go in as several insertions; the edit block makes the document handle
    // them as one change.
    cursor.beginEditBlock();
    colorizeGitOutput(tail).insert(cursor, selectedJobOutputTextView->palette());
    cursor.endEditBlock();
    selectedJobOutputTextView->viewport()->update();
}

void ActivityManagerController::openLink(const QUrl& url) {
    // Only web addresses are ever opened from job output, whatever a remote wrote there.
    if (isClickableLink(url))
        QDesktopServices::openUrl(url);
}

void ActivityManagerController::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The output's colours were taken for the old palette: colour it again at the next refresh.
    if (event->type() == QEvent::PaletteChange) {
        // Both lines are needed: the flag gets updateDetailViews() past its early return, and the
        // empty activeJob_ makes it replace the output instead of appending. The log then also
        // returns to its top.
        activeJob_.reset();
        selectedJobIsDirty_ = true;
    }
}

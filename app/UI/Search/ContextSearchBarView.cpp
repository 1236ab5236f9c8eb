/*
 * Turns typing into a delayed job that searches the rows now in the commit list, and hands the
 * outcome to the host to be marked and selected. Typed text goes through searchTextDidChange to
 * the delayed action; startContextSearch then copies the rows on the main thread and queues the
 * job, and finishSearch receives the outcome back on the main thread. searchNumber_ links these
 * two ends, so the outcome of a replaced search is ignored. Typing has no effect before setup()
 * has run. The host is held weakly and checked before use.
 */
#include "UI/Search/ContextSearchBarView.h"

#include <unordered_set>

#include <QHBoxLayout>
#include <QKeyEvent>

#include "Git/Commands/Log/RevisionContextSearchGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"
#include "UI/RevisionList/RevisionsDataSource.h"

namespace {

constexpr double kSearchDelay = 0.2;

} // namespace

ContextSearchBarView::ContextSearchBarView(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(0);
    hide();

    auto* field = new QLineEdit(this);
    field->setPlaceholderText(QStringLiteral("Find in commits"));
    field->setClearButtonEnabled(true);
    // The filter sees the field's events before the field does, which lets Return and Escape drive
    // the bar.
    field->installEventFilter(this);
    // textEdited is not emitted for setText, which is why setBarVisible calls searchTextDidChange
    // itself after clearing the field.
    connect(field, &QLineEdit::textEdited, this, [this] { searchTextDidChange(); });
    searchTextField_ = field;

    auto* indicator = new SpinningProgressIndicator(this);
    indicator->setFixedSize(16, 16);
    indicator->hide();
    busyIndicator_ = indicator;

    auto* label = new QLabel(this);
    matchesCountLabel_ = label;

    auto* jump = new SegmentedControl(this);
    jump->setSegmentCount(2);
    jump->setLabel(QStringLiteral("\u25B2"), 0);
    jump->setLabel(QStringLiteral("\u25BC"), 1);
    jump->setSegmentToolTip(QStringLiteral("Previous match"), 0);
    jump->setSegmentToolTip(QStringLiteral("Next match"), 1);
    connect(jump, &SegmentedControl::segmentClicked, this, [this](int segment) {
        if (segment == 0)
            jumpToPreviousMatch();
        else if (segment == 1)
            jumpToNextMatch();
    });
    jumpControl_ = jump;

    auto* done = new QPushButton(QStringLiteral("Done"), this);
    connect(done, &QPushButton::clicked, this, [this] { setBarVisible(false); });
    doneButton_ = done;

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 1, 6, 1);
    layout->setSpacing(6);
    layout->addWidget(field, 1);
    layout->addWidget(indicator);
    layout->addWidget(label);
    layout->addWidget(jump);
    layout->addWidget(done);
}

// Cancelling does not wait for the job. If it still delivers an outcome, the QPointer it holds is
// null by then and the outcome is dropped.
ContextSearchBarView::~ContextSearchBarView() {
    if (activeSearchJob_)
        activeSearchJob_->monitor().cancel();
    if (refreshContextSearch_)
        refreshContextSearch_->cancel();
}

// Until this has created the delayed action, searchTextDidChange returns at once. The closure
// holds a QPointer, so an action that fires after the bar is gone does nothing.
void ContextSearchBarView::setup() {
    const QPointer<ContextSearchBarView> self(this);
    refreshContextSearch_ = DelayedAction<std::optional<QString>>::create(
        kSearchDelay, [self](const std::optional<QString>& text) {
            if (self)
                self->startContextSearch(text);
        });
}

void ContextSearchBarView::setBarVisible(bool visible) {
    isBarVisible_ = visible;
    if (visible) {
        setFixedHeight(kTotalHeight);
        show();
        searchTextField_->setFocus();
        return;
    }
    setFixedHeight(0);
    // setText also forgets the field's undo history.
    searchTextField_->setText(QString());
    // With the field now empty this skips the delay and starts a search for no text, which cancels
    // the running job and removes the count and the marks.
    searchTextDidChange();
    hide();
    if (const auto searchHost = host.lock())
        searchHost->focusCommitList();
}

// hide wins over count. Zero takes the plural: "0 matches".
void ContextSearchBarView::setMatchesCount(int64_t count, bool hide) {
    if (hide)
        matchesCountLabel_->clear();
    else
        matchesCountLabel_->setText(QString::number(count) +
                                    (count == 1 ? QStringLiteral(" match") : QStringLiteral(" matches")));
}

void ContextSearchBarView::setBusy(bool busy) {
    busyIndicator_->setVisible(busy);
    if (busy)
        busyIndicator_->startAnimation();
    else
        busyIndicator_->stopAnimation();
}

void ContextSearchBarView::searchTextDidChange() {
    if (!refreshContextSearch_)
        return;
    const QString text = searchTextField_->text();
    // Blank text counts as none and ends the search without delay. Other text is passed on
    // untrimmed, so " fix" keeps its leading space.
    if (!text.trimmed().isEmpty())
        refreshContextSearch_->schedule(text);
    else
        refreshContextSearch_->performNow(std::nullopt);
}

void ContextSearchBarView::startContextSearch(const std::optional<QString>& text) {
    const auto searchHost = host.lock();
    if (!searchHost)
        return;
    if (activeSearchJob_)
        activeSearchJob_->monitor().cancel();
    activeSearchJob_.reset();
    // A new number drops whatever the replaced search still sends.
    const uint64_t number = ++searchNumber_;
    searchHost->cancelRevisionFetchJobs();

    const auto gitModule = searchHost->gitModule();
    const auto repositoryData = searchHost->repositoryData();
    const auto commitStore = searchHost->commitStore();
    const auto dataSource = searchHost->revisionsDataSource();
    // Without a text, or without one of the parts that a search needs, what a former search left
    // is taken away: busy indicator, count, the host's search string and the marks. The data
    // source may itself be the missing part, so it is tested again.
    if (!gitModule || !repositoryData || !commitStore || !dataSource || !text || text->isEmpty()) {
        setBusy(false);
        matchesCountLabel_->clear();
        searchHost->setCommitSummarySearchString(std::nullopt);
        if (dataSource)
            dataSource->setContextSearch(std::nullopt);
        return;
    }

    // The handles are copied here, in row order, so that the job need not read the graph from
    // another thread.
    const auto& graph = dataSource->visualGraph();
    std::vector<OidHandle> handles;
    handles.reserve(static_cast<size_t>(graph->rowCount()));
    for (int64_t row = 0; row < graph->rowCount(); ++row)
        handles.push_back(graph->oidHandle(row));

    const std::shared_ptr<JobQueue> queue = searchHost->jobQueue();
    if (!queue)
        return;
    const QPointer<ContextSearchBarView> self(this);
    // The closure shares ownership of what it reads, which keeps those objects alive while the job
    // runs. The bar is held only by a QPointer and is used only inside runOnMain.
    auto job = Job::create(QStringLiteral("Context search '") + *text + QLatin1Char('\''), Job::Flags(),
                           [self, number, text = *text, gitModule, repositoryData, commitStore,
                            handles = std::move(handles)](JobMonitor& monitor) {
                               // References whose names match the text are passed along beside the
                               // rows; without a list of references this is empty.
                               const std::vector<OidHandle> referenceHandles =
                                   repositoryData->references()
                                       ? repositoryData->references()->oidHandlesOfReferencesNamedLike(text)
                                       : std::vector<OidHandle>{};
                               auto result = RevisionContextSearchGitCommand::execute(
                                   *gitModule, text, handles, referenceHandles, *commitStore, monitor);
                               runOnMain([self, number, text, result = std::move(result)] {
                                   if (self)
                                       self->finishSearch(number, text, result);
                               });
                           });
    // The job is recorded and the indicator started before the job can run, so finishSearch always
    // has this state to undo.
    activeSearchJob_ = job;
    setBusy(true);
    queue->schedule(job);
}

void ContextSearchBarView::finishSearch(uint64_t number, const QString& text,
                                        const GitResult<std::vector<OidHandle>>& result) {
    // If search 5 was replaced by search 6, the outcome of 5 stops here. It must not touch the
    // indicator or activeSearchJob_, which belong to 6 by then.
    if (number != searchNumber_)
        return;
    const auto searchHost = host.lock();
    // The bar's own state is reset before the host is tested, so the indicator stops even when the
    // host is gone.
    activeSearchJob_.reset();
    setBusy(false);
    if (!searchHost)
        return;
    // Stays empty when the search failed, which empties the count and clears the marks below. A
    // cancelled search is no error to the user; other failures open the error sheet.
    std::optional<RevisionContextSearch> search;
    if (result)
        search = RevisionContextSearch{text, std::unordered_set<OidHandle>(result->begin(), result->end())};
    else if (!result.error().is(ResultError::Kind::canceled))
        searchHost->showErrorSheet(result.error());
    setMatchesCount(search ? static_cast<int64_t>(search->matches.size()) : 0, !search);
    searchHost->setCommitSummarySearchString(text);
    if (const auto dataSource = searchHost->revisionsDataSource())
        dataSource->setContextSearch(search);
    // Comes last, when the data source already has the new matches to select from.
    if (search)
        searchHost->selectNextSearchMatch(true);
}

void ContextSearchBarView::jumpToPreviousMatch() {
    if (const auto searchHost = host.lock())
        searchHost->selectPreviousSearchMatch();
}

void ContextSearchBarView::jumpToNextMatch() {
    if (const auto searchHost = host.lock())
        searchHost->selectNextSearchMatch(false);
}

// Returns whether the key was used up; eventFilter then keeps it from the watched object. Shift
// with Return goes backwards.
bool ContextSearchBarView::handleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        setBarVisible(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::ShiftModifier)
            jumpToPreviousMatch();
        else
            jumpToNextMatch();
        return true;
    default:
        return false;
    }
}

bool ContextSearchBarView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchTextField_) {
        // Qt sends ShortcutOverride before it tries a key as a shortcut. Accepting it makes the
        // key arrive as an ordinary KeyPress, so a shortcut on Escape or Return elsewhere in the
        // window does not take it from the field.
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (isBarVisible_ && event->type() == QEvent::KeyPress &&
               handleKey(static_cast<QKeyEvent*>(event))) {
        // The keys of a shown bar, typed in the commit list that the tab has the bar watch: Escape closes
        // the bar there too, and Return goes from match to match.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

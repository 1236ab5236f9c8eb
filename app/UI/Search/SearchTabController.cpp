/*
 * Runs the sidebar's searches and passes what the user picks on to the repository tab. Return in
 * the field or a recent query starts a job on the tab's queue; the job sends each commit found,
 * and finally its outcome, back to the main thread, where the list, the label and the commit
 * list's highlights are updated. Each search has a number, and messages with an older number are
 * dropped. The host is held weakly and locked for each use, so it may be gone at any point. Recent
 * queries are kept in the repository's settings.
 */
#include "UI/Search/SearchTabController.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "Controls/MenuItemWithActionHandler.h"
#include "Extensions/Cocoa/MenuExtensions.h"
#include "Git/Commands/Log/RevisionSearchGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"
#include "Services/Hosting/AvatarManager.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Search/SearchResultDelegate.h"
#include "UI/Search/SearchTextField.h"

namespace {

// Matches that arrive close together share one refresh of the commit list's highlights.
constexpr double kHighlightRefreshDelay = 0.2;
constexpr int kFileIndentation = 4;

const RevisionSearchType kMenuTypes[] = {RevisionSearchType::message, RevisionSearchType::author,
                                         RevisionSearchType::diffPath, RevisionSearchType::diffContent};

} // namespace

// Builds the widgets, then fills the type menu and clears the results; those last two calls need
// the button, the label and the model to be in place.
SearchTabController::SearchTabController(std::weak_ptr<SearchHost> host, QWidget* parent)
    : QWidget(parent)
    , host_(std::move(host)) {
    auto* field = new SearchTextField(this);
    field->setDelegate(this);
    field->setPlaceholderString(QStringLiteral("Commit Message"));
    searchTextField_ = field;
    // The recent queries are read each time the menu opens, so the menu needs no update when the
    // settings change.
    connect(field->dropdownButton()->menu(), &QMenu::aboutToShow, this, [this] { updateRecentQueryMenu(); });

    auto* typeButton = new QToolButton(this);
    typeButton->setPopupMode(QToolButton::InstantPopup);
    typeButton->setMenu(new QMenu(typeButton));
    typeButton->setAutoRaise(true);
    typeButton->setAccessibleName(QStringLiteral("Search In"));
    searchTypePopUpButton_ = typeButton;

    auto* label = new QLabel(this);
    resultsLabel_ = label;

    auto* outline = new QTreeView(this);
    model_ = new SearchResultModel(outline);
    outline->setModel(model_);
    outline->setHeaderHidden(true);
    outline->setRootIsDecorated(false);
    // The user can't fold commit rows, so addResult expands each one itself.
    outline->setItemsExpandable(false);
    outline->setUniformRowHeights(true);
    outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outline->setItemDelegate(new SearchResultDelegate(
        [this] { return revisionSearchType_ == RevisionSearchType::message; }, outline));
    // The filter sees Delete and Return before the tree handles them.
    outline->installEventFilter(this);
    outline->setAccessibleName(QStringLiteral("Search Results"));
    AvatarManager::repaintWhenAvatarsArrive(*outline->viewport());
    outlineView_ = outline;
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(typeButton);
    bar->addStretch();
    bar->addWidget(label);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);
    layout->addWidget(field);
    layout->addLayout(bar);
    layout->addWidget(outline, 1);

    // The action holds the host weakly and not the tab, so it keeps neither alive.
    refreshSearchHighlighting_ = DelayedAction<>::create(kHighlightRefreshDelay, [weak = host_](const auto&) {
        if (auto host = weak.lock()) {
            if (auto dataSource = host->revisionsDataSource())
                dataSource->refreshSearchHighlights();
        }
    });
    updateSearchTypeMenu();
    clearResults();
}

// The job may still send messages after it is cancelled; they find the tab's guarded pointer null
// and do nothing.
SearchTabController::~SearchTabController() {
    if (activeSearchJob_)
        activeSearchJob_->monitor().cancel();
    refreshSearchHighlighting_->cancel();
}

QString SearchTabController::placeholder(RevisionSearchType type) {
    switch (type) {
    case RevisionSearchType::message:
        return QStringLiteral("Commit message");
    case RevisionSearchType::author:
        return QStringLiteral("Author or email");
    case RevisionSearchType::diffPath:
        return QStringLiteral("Path (e.g. 'src/*.js')");
    case RevisionSearchType::diffContent:
        return QStringLiteral("Source code");
    }
    return {};
}

QString SearchTabController::typeTitle(RevisionSearchType type) {
    switch (type) {
    case RevisionSearchType::message:
        return QStringLiteral("Commit Message");
    case RevisionSearchType::author:
        return QStringLiteral("Author");
    case RevisionSearchType::diffPath:
        return QStringLiteral("Path");
    case RevisionSearchType::diffContent:
        return QStringLiteral("Diff Content");
    }
    return {};
}

// A message search for crash reads: Message "crash".
QString SearchTabController::recentQueryTitle(const RevisionSearchQuery& query) {
    // A tab in a menu item's text starts its shortcut column, so the label and the text are set apart by
    // a blank only.
    QString label;
    switch (query.type) {
    case RevisionSearchType::message:
        label = QStringLiteral("Message");
        break;
    case RevisionSearchType::author:
        label = QStringLiteral("Author");
        break;
    case RevisionSearchType::diffContent:
        label = QStringLiteral("Diff");
        break;
    case RevisionSearchType::diffPath:
        label = QStringLiteral("Path");
        break;
    }
    return label + QStringLiteral(" \"") + query.searchString + QLatin1Char('"');
}

void SearchTabController::focusSearchField() {
    searchTextField_->textField()->setFocus();
}

RevisionSearchQuery SearchTabController::currentQuery() const {
    return RevisionSearchQuery{revisionSearchType_, revisionSearchScope_,
                               searchTextField_->textField()->text()};
}

void SearchTabController::setSearchInProgress(bool inProgress) {
    isSearchInProgress_ = inProgress;
    searchTextField_->setBusy(inProgress);
}

// Builds the menu on the first call; later calls only move the check marks and set the button's
// text.
void SearchTabController::updateSearchTypeMenu() {
    QMenu* menu = searchTypePopUpButton_->menu();
    // The items are made once: an item must outlive its own handler, which changes the choice.
    if (menu->isEmpty()) {
        for (RevisionSearchType type : kMenuTypes) {
            auto* item = new MenuItemWithActionHandler(
                typeTitle(type), true, QString(), this, [this, type] { chooseSearchType(type); }, menu);
            item->setCheckable(true);
            // The enum value stored here is what the check marks are compared with below.
            item->setData(static_cast<int>(type));
            menu->addAction(item);
            typeItems_.push_back(item);
        }
        menu->addSeparator();
        addHeaderItem(menu, QStringLiteral("      Search"));
        const std::pair<QString, RevisionSearchScope> scopes[] = {
            {QStringLiteral("Repository"), RevisionSearchScope::repository},
            {QStringLiteral("Current Branch"), RevisionSearchScope::currentBranch}};
        for (const auto& [title, scope] : scopes) {
            auto* item = new MenuItemWithActionHandler(
                title, true, QString(), this, [this, scope] { chooseSearchScope(scope); }, menu);
            item->setCheckable(true);
            item->setData(static_cast<int>(scope));
            menu->addAction(item);
            scopeItems_.push_back(item);
        }
    }
    for (QAction* item : typeItems_)
        item->setChecked(item->data().toInt() == static_cast<int>(revisionSearchType_));
    for (QAction* item : scopeItems_)
        item->setChecked(item->data().toInt() == static_cast<int>(revisionSearchScope_));
    searchTypePopUpButton_->setText(typeTitle(revisionSearchType_));
}

// Choosing a type starts no search and leaves the shown results alone; it counts from the next
// Return.
void SearchTabController::chooseSearchType(RevisionSearchType type) {
    revisionSearchType_ = type;
    searchTextField_->setPlaceholderString(placeholder(type));
    updateSearchTypeMenu();
    searchTextField_->textField()->setFocus();
}

void SearchTabController::chooseSearchScope(RevisionSearchScope scope) {
    revisionSearchScope_ = scope;
    updateSearchTypeMenu();
}

void SearchTabController::updateResultsLabel() {
    resultsLabel_->setText(QString::number(model_->revisions().size()) + QStringLiteral(" results"));
}

// Leaves the label blank, which tells "no search" from a search that ended with "0 results".
void SearchTabController::clearResults() {
    resultsLabel_->clear();
    model_->clear();
    // A model reset drops the selection without a selectionChanged signal, so the remembered
    // selection has to be cleared by hand.
    acceptedSelection_.clear();
}

// Replaces the running search. Without an open repository it returns before it touches anything,
// so a running search and its results stay. Without text it ends the old search, clears the list
// and the highlights, and starts nothing.
void SearchTabController::search(const std::optional<RevisionSearchQuery>& query) {
    const std::shared_ptr<SearchHost> host = host_.lock();
    if (!host)
        return;
    const auto gitModule = host->gitModule();
    const auto commitStore = host->commitStore();
    const auto repositoryData = host->repositoryData();
    if (!gitModule || !commitStore || !repositoryData)
        return;

    if (activeSearchJob_)
        activeSearchJob_->monitor().cancel();
    activeSearchJob_.reset();
    // A new number drops whatever the replaced search still sends.
    const uint64_t number = ++searchNumber_;
    // The replaced job's end message will carry an old number and be ignored, so the busy state
    // has to be ended here.
    setSearchInProgress(false);
    clearResults();
    // The commits found hold handles into this store; selectionChanged compares it with the host's
    // current one before it uses them.
    matchesCommitStore_ = commitStore;

    const bool hasText = query && !query->searchString.isEmpty();
    // Other search types pass none, which also removes the highlight of an earlier message search.
    host->setCommitSummarySearchString(hasText && query->type == RevisionSearchType::message
                                           ? std::optional<QString>(query->searchString)
                                           : std::nullopt);
    const auto dataSource = host->revisionsDataSource();
    if (!hasText) {
        if (dataSource) {
            dataSource->sidebarSearch.reset();
            dataSource->refreshSearchHighlights();
        }
        return;
    }
    if (dataSource) {
        // The highlights start with no matches; deliverResult adds each commit as it arrives.
        dataSource->sidebarSearch = RevisionSearch{*query, {}};
        dataSource->refreshSearchHighlights();
    }

    const std::shared_ptr<JobQueue> queue = host->jobQueue();
    // Without a queue the old results are already cleared and the query is set for highlighting,
    // but no job runs.
    if (!queue)
        return;
    // The job can outlive the tab, so it holds a guarded pointer, which is tested on the main
    // thread, where widgets live and die.
    const QPointer<SearchTabController> self(this);
    auto job = Job::create(
        QStringLiteral("Search ") + query->searchString, Job::Flags(),
        [self, number, query = *query, gitModule, repositoryData, commitStore](JobMonitor& monitor) {
            // A job that was cancelled before it started skips the search and reports this result.
            GitResult<> result = gitFailure(ResultError::canceled());
            if (monitor.state() != JobMonitorState::canceled) {
                static const std::vector<Submodule> noSubmodules;
                const auto& submodules =
                    repositoryData->submodules() ? repositoryData->submodules()->items() : noSubmodules;
                result = RevisionSearchGitCommand::execute(
                    *gitModule, submodules, query,
                    [&](const std::shared_ptr<const RevisionWithFiles>& found) {
                        // The inner function copies what it needs instead of referring to the
                        // job's locals, and it carries the number so that a late result can be
                        // recognised.
                        runOnMain([self, number, found, query] {
                            if (self)
                                self->deliverResult(number, found, query);
                        });
                    },
                    *commitStore, monitor);
            }
            runOnMain([self, number, result] {
                if (self)
                    self->searchEnded(number, result);
            });
        });
    activeSearchJob_ = job;
    setSearchInProgress(true);
    queue->schedule(job);
}

// A cancelled search leaves the label as it is, and another error replaces the count with its
// description. Success writes the label only when the list is empty, giving "0 results", since
// addResult has already written the other counts.
void SearchTabController::searchEnded(uint64_t number, const GitResult<>& result) {
    if (number != searchNumber_)
        return;
    setSearchInProgress(false);
    if (!result && !result.error().is(ResultError::Kind::canceled))
        resultsLabel_->setText(result.error().description());
    else if (result && model_->revisions().empty())
        updateResultsLabel();
}

void SearchTabController::deliverResult(uint64_t number,
                                        const std::shared_ptr<const RevisionWithFiles>& result,
                                        const RevisionSearchQuery& query) {
    // If search 2 has replaced search 1, a result numbered 1 that is still on its way stops here
    // and does not mix into the new list.
    if (number != searchNumber_)
        return;
    if (const auto host = host_.lock()) {
        if (const auto dataSource = host->revisionsDataSource(); dataSource && dataSource->sidebarSearch)
            dataSource->sidebarSearch->matches.insert(result->revision()->sha());
    }
    // Asking only when no refresh is pending lets a burst of results cause one redraw.
    refreshSearchHighlighting_->scheduleUnlessPending();
    addResult(result, query);
}

void SearchTabController::addResult(const std::shared_ptr<const RevisionWithFiles>& result,
                                    const RevisionSearchQuery& query) {
    // The first row decides the indentation for the whole list. It goes by the query that found
    // the row, because the chosen type may have changed since the search began.
    if (model_->revisions().empty()) {
        const bool listsFiles =
            query.type == RevisionSearchType::diffContent || query.type == RevisionSearchType::diffPath;
        outlineView_->setIndentation(listsFiles ? kFileIndentation : 0);
    }
    const QModelIndex row = model_->append(result, query.searchString);
    outlineView_->expand(row);
    // Selecting the first commit triggers selectionChanged, so the host shows it without a click.
    // Later results leave the user's selection alone.
    if (model_->revisions().size() == 1)
        outlineView_->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
    updateResultsLabel();
}

// The query is read once, so the one that runs and the one that is remembered are the same.
void SearchTabController::filterTextFieldDidPressReturn() {
    const RevisionSearchQuery query = currentQuery();
    search(query);
    addRecentQuery(query);
    outlineView_->setFocus();
}

// The type, the scope and the text must all be set before the last call, which reads them back
// through currentQuery. That call also moves the focus on from the field to the results.
void SearchTabController::chooseRecentQuery(const RevisionSearchQuery& query) {
    revisionSearchType_ = query.type;
    revisionSearchScope_ = query.scope;
    searchTextField_->setPlaceholderString(placeholder(query.type));
    updateSearchTypeMenu();
    searchTextField_->textField()->setText(query.searchString);
    searchTextField_->textField()->setFocus();
    filterTextFieldDidPressReturn();
}

void SearchTabController::updateRecentQueryMenu() {
    QMenu* menu = searchTextField_->dropdownButton()->menu();
    // Clearing deletes the old items. Since this happens on opening and not when the queries
    // change, an item such as Clear Recents isn't destroyed while its own handler runs.
    menu->clear();
    addHeaderItem(menu, QStringLiteral("   Recent Queries:"));
    const auto host = host_.lock();
    const auto config = host ? host->repositoryConfig() : nullptr;
    if (!config)
        return;
    for (const RevisionSearchQuery& query : config->recentRevisionSearchQueries()) {
        // The handler holds its own copy of the query, so it doesn't depend on the settings object
        // the loop reads from.
        menu->addAction(new MenuItemWithActionHandler(
            recentQueryTitle(query), true, QString(), this, [this, query] { chooseRecentQuery(query); },
            menu));
    }
    menu->addSeparator();
    menu->addAction(new MenuItemWithActionHandler(
        QStringLiteral("Clear Recents"), true, QString(), this,
        [this] {
            clearRecentQueries();
            searchTextField_->textField()->setFocus();
        },
        menu));
}

void SearchTabController::addRecentQuery(const RevisionSearchQuery& query) {
    storeRecentQueries(nullptr, &query);
}

void SearchTabController::clearRecentQueries() {
    const std::vector<RevisionSearchQuery> none;
    storeRecentQueries(&none, nullptr);
}

// Exactly one argument is given: replacing sets the whole list, otherwise query must not be null
// and is added to the stored list.
void SearchTabController::storeRecentQueries(const std::vector<RevisionSearchQuery>* replacing,
                                             const RevisionSearchQuery* query) {
    const auto host = host_.lock();
    const auto gitModule = host ? host->gitModule() : nullptr;
    if (!gitModule)
        return;
    // The change is made to the settings as they are on disk, not to the host's copy, so other
    // fields changed there in the meantime are kept.
    const RepositoryConfig::Loaded loaded = RepositoryConfig::loadFromDisk(*gitModule);
    RepositoryConfig::Fields fields = loaded.config->fields();
    fields.recentRevisionSearchQueries =
        replacing ? *replacing : loaded.config->recentRevisionSearchQueriesAdding(*query);
    auto updated = std::make_shared<const RepositoryConfig>(std::move(fields));
    std::optional<FileTime> updateTime;
    // When saving isn't possible the host still gets the new list, but without a file time.
    if (loaded.canSave) {
        // Unchanged settings are not written again, and the loaded object is passed on in place of
        // its equal.
        if (*updated == *loaded.config)
            updated = loaded.config;
        else
            (void)updated->save(*gitModule);
        // The time is read after saving, so that it belongs to the file as it is now.
        updateTime = FileManager::modificationDate(gitModule->repositoryConfigUrl());
    }
    host->repositoryConfigChanged(std::move(updated), updateTime);
}

// The pointers belong to the model and are good only until their rows are removed.
std::vector<SearchResultItem*> SearchTabController::selectedItems() const {
    QModelIndexList indexes = outlineView_->selectionModel()->selectedIndexes();
    // Row order: a commit row, then its files.
    const auto key = [](const QModelIndex& index) {
        const QModelIndex parent = index.parent();
        // The commit in row 2 gets (2, 0), its files in rows 0 and 1 get (2, 1) and (2, 2), and
        // the next commit gets (3, 0), so the pairs sort in the order shown.
        return parent.isValid() ? std::pair(parent.row(), index.row() + 1) : std::pair(index.row(), 0);
    };
    std::sort(indexes.begin(), indexes.end(),
              [&](const QModelIndex& a, const QModelIndex& b) { return key(a) < key(b); });
    std::vector<SearchResultItem*> items;
    for (const QModelIndex& index : indexes) {
        if (SearchResultItem* item = SearchResultModel::item(index))
            items.push_back(item);
    }
    return items;
}

// Checks the new selection, remembers it and tells the host. File rows show one file in its
// commit; commit rows are passed on together.
void SearchTabController::selectionChanged() {
    if (restoringSelection_)
        return;
    const std::vector<SearchResultItem*> items = selectedItems();
    const auto fileRows =
        std::count_if(items.begin(), items.end(), [](auto* item) { return item->isFileItem(); });
    // Commit rows and file rows are never selected together.
    if (fileRows != 0 && fileRows != static_cast<qsizetype>(items.size())) {
        // Restoring the selection emits this signal again; the flag makes that nested call return
        // at once.
        restoringSelection_ = true;
        outlineView_->selectionModel()->select(acceptedSelection_, QItemSelectionModel::ClearAndSelect);
        restoringSelection_ = false;
        return;
    }
    acceptedSelection_ = outlineView_->selectionModel()->selection();

    const auto host = host_.lock();
    // Before the first search there is no store, and so nothing to select from.
    if (!host || !matchesCommitStore_)
        return;
    // Mixed selections were turned away above, so the first item tells the kind of all. Of several
    // selected files only the topmost is shown.
    if (!items.empty() && items.front()->isFileItem()) {
        const SearchResultItem& file = *items.front();
        const Revision& revision = *file.revision->revision();
        const QString& path = file.changedFile->path();
        if (matchesCommitStore_ != host->commitStore()) {
            // The repository was opened again since the search; its handles mean nothing now.
            host->selectRevision(revision.sha(), path);
            return;
        }
        std::optional<int64_t> row;
        if (const auto dataSource = host->revisionsDataSource()) {
            // The commit may have no row in the graph; the host then gets no row and has to go by
            // the sha.
            const auto rows = dataSource->visualGraph()->rows({revision.oidHandle()});
            if (!rows.rows.empty())
                row = rows.rows.front();
        }
        host->selectRow(row, revision.sha(), path);
        return;
    }
    std::vector<std::shared_ptr<const Revision>> revisions;
    for (const SearchResultItem* item : items)
        revisions.push_back(item->revision->revision());
    // The commits are in row order, and an empty selection passes an empty list.
    host->selectRevisions(revisions, matchesCommitStore_);
}

// Takes rows out of the list only; the highlights in the commit list keep their matches.
void SearchTabController::deleteSelectedRows() {
    std::vector<SearchResultItem*> items = selectedItems();
    // Going from the bottom up puts files before their commit, as the model's remove requires.
    std::reverse(items.begin(), items.end());
    model_->remove(items);
    // The removed rows must not stay in the selection that a rejected mixed selection falls back
    // to.
    acceptedSelection_ = outlineView_->selectionModel()->selection();
    // The label counts commits, so removing file rows leaves it unchanged.
    updateResultsLabel();
}

bool SearchTabController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == outlineView_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            deleteSelectedRows();
            // Returning true keeps the key from the tree's own handling.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (const auto host = host_.lock())
                host->focusCommitList();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Typing alone starts nothing; a search waits until the text is submitted.
void SearchTabController::filterTextDidChange(FilterTextField*) {}

// Only notes the cancel; the flag lasts until the next filterDidSubmit, which does the work and
// resets it.
void SearchTabController::filterDidCancel() {
    clearing_ = true;
}

void SearchTabController::filterDidSubmit() {
    // Clearing the field ends the search without remembering an empty query.
    if (clearing_) {
        clearing_ = false;
        // With the field empty, this clears the results and the highlights; unlike Return, it
        // leaves the focus where it is.
        search(currentQuery());
        return;
    }
    filterTextFieldDidPressReturn();
}

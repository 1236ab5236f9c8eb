/*
 * Turns commits into rows of the revision list, selects those rows, and shows the selected commits
 * in the details pane. Requests by revision, handle, id, HEAD or search match are looked up in the
 * data source's visual graph and end in a change of the table's selection, whose signal, once
 * followTableSelection has connected it, updates the pane. Commits without a row can be loaded
 * through a hook, or wait in pendingHandles_ while the first load runs. Row numbers change between
 * snapshots, so currentSelection names commits and restoreSelection finds their rows again.
 */
#include "Controllers/Repository/RevisionListSelection.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <QAbstractItemModel>
#include <QItemSelection>

#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Extensions/Bt/CommitIterator.h"
#include "Models/Revision.h"
#include "Models/RevisionDiffTarget.h"
#include "UI/RevisionList/RevisionsDataSource.h"

namespace {

// The first (lowest) row of each of the handles that the graph shows, in one pass over the rows.
std::unordered_map<OidHandle, int64_t> firstRows(const RevisionVisualGraph& graph,
                                                 const std::vector<OidHandle>& handles) {
    std::unordered_map<OidHandle, int64_t> found;
    // As a set, so that a handle given twice counts once. For A, A, B the pass ends when 2 rows
    // are found; counting 3 would never be reached and every row would be read.
    const std::unordered_set<OidHandle> wanted(handles.begin(), handles.end());
    for (int64_t row = 0; row < graph.rowCount() && found.size() < wanted.size(); ++row) {
        const OidHandle handle = graph.oidHandle(row);
        // Rows are read upwards from 0 and try_emplace keeps an existing entry, so a commit shown
        // on rows 4 and 9 stays at 4.
        if (wanted.contains(handle))
            found.try_emplace(handle, row);
    }
    return found;
}

std::optional<int64_t> firstRow(const RevisionVisualGraph& graph, OidHandle handle) {
    const auto found = firstRows(graph, {handle});
    if (found.empty())
        return std::nullopt;
    return found.begin()->second;
}

} // namespace

RevisionListSelection::RevisionListSelection(const RepositoryModelState& model,
                                             const RepositorySettings& settings,
                                             const RepositoryViewHandles& views, Hooks hooks)
    : model_(model)
    , settings_(settings)
    , views_(views)
    , hooks_(std::move(hooks)) {}

std::vector<int64_t> RevisionListSelection::selectedRevisionRows() const {
    std::vector<int64_t> rows;
    if (!views_.tableView_)
        return rows;
    for (int row : views_.tableView_->selectedRowIndexes())
        rows.push_back(row);
    return rows;
}

// Makes the rows the whole selection. Rows outside the model are dropped, and when none is left
// the present selection stays, unlike in replaceTableSelection, which clears it.
void RevisionListSelection::selectTableRows(const std::vector<int64_t>& rows) {
    RevisionTableView* table = views_.tableView_;
    if (!table || rows.empty() || !table->model() || !table->selectionModel())
        return;
    QAbstractItemModel* model = table->model();
    const int rowCount = model->rowCount();
    const int lastColumn = std::max(model->columnCount() - 1, 0);
    std::vector<int64_t> sorted;
    for (int64_t row : rows) {
        if (row >= 0 && row < rowCount)
            sorted.push_back(row);
    }
    if (sorted.empty())
        return;
    // Taken before the sort, so the row the caller named first is the one scrolled to and made
    // current: for 7, 3, 4 that is row 7.
    const QModelIndex first = model->index(static_cast<int>(sorted.front()), 0);
    std::sort(sorted.begin(), sorted.end());
    // Runs of adjacent rows become one range: selecting thousands of rows stays one selection change.
    QItemSelection selection;
    for (size_t start = 0; start < sorted.size();) {
        size_t end = start;
        // The comparison also swallows duplicates: 3, 4, 4, 5, 9 gives the ranges 3 to 5 and 9 to
        // 9.
        while (end + 1 < sorted.size() && sorted[end + 1] <= sorted[end] + 1)
            ++end;
        selection.select(model->index(static_cast<int>(sorted[start]), 0),
                         model->index(static_cast<int>(sorted[end]), lastColumn));
        start = end + 1;
    }
    table->scrollTo(first);
    // NoUpdate moves only the current index, where keyboard navigation continues. The selection
    // then changes once, in the select call below, and not a first time here.
    table->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// With no rows the list is not even brought to the front, so a request whose commits were not
// found leaves the view alone.
void RevisionListSelection::selectRows(const std::vector<int64_t>& rows, bool makeFirstResponder) {
    if (rows.empty())
        return;
    hooks_.showRevisionList();
    selectTableRows(rows);
    if (makeFirstResponder && views_.tableView_)
        views_.tableView_->setFocus();
}

// Selects those of the revisions that have a row, in the given order, and loads nothing for the
// others.
void RevisionListSelection::selectRevisions(const std::vector<Revision>& revisions, const CommitStore& store,
                                            bool makeFirstResponder) {
    pendingHandles_.reset();
    // A handle has meaning only within its own store. Revisions from another store are therefore
    // translated through their id into a handle of the list's store before rows are looked up.
    const bool sameStore = &store == model_.commitStore_.get();
    const auto& listStore = model_.revisionsDataSource_->commitStore();
    std::vector<OidHandle> handles;
    for (const Revision& revision : revisions) {
        if (sameStore)
            handles.push_back(revision.oidHandle());
        else if (listStore)
            handles.push_back(listStore->oidHandle(revision.sha()));
    }
    const auto found = firstRows(*model_.revisionsDataSource_->visualGraph(), handles);
    std::vector<int64_t> rows;
    for (OidHandle handle : handles) {
        if (const auto row = found.find(handle); row != found.end())
            rows.push_back(row->second);
    }
    selectRows(rows, makeFirstResponder);
}

// Selects the commits' rows and, with fetchMissing, arranges for those not listed yet. During the
// first load the request is remembered; later, the hook loads more history, but only for commits
// that more history can bring. In the other cases the rows found are selected at once.
void RevisionListSelection::selectRevisionHandles(const std::vector<OidHandle>& handles, bool fetchMissing,
                                                  bool makeFirstResponder) {
    const auto data = model_.repositoryData_;
    if (!settings_.gitModule || !data || !model_.commitStore_)
        return;
    // Comes before the check for empty handles: even an empty request replaces what an earlier one
    // was still loading or waiting for.
    hooks_.cancelHistoryLoads();
    pendingHandles_.reset();
    if (handles.empty())
        return;
    auto found = model_.revisionsDataSource_->visualGraph()->rows({handles.begin(), handles.end()});
    if (fetchMissing && !found.missing.empty() && data->historyLoading()) {
        // The first load's walk lists these commits when it gets to them; no page is fetched beside it.
        selectRows(found.rows, makeFirstResponder);
        // All handles are kept, not just the missing ones, because the retry replaces the
        // selection and must include the rows selected now.
        pendingHandles_ = PendingHandles{handles, makeFirstResponder};
        return;
    }
    const bool hasMore = data->commitIterator() && data->commitIterator()->hasMore();
    if (found.missing.empty() || !fetchMissing || !hasMore) {
        selectRows(found.rows, makeFirstResponder);
        return;
    }
    // A stash, or a commit of the loaded page without a row (filtered out, collapsed), is not found by
    // loading more history.
    for (const auto& stash : data->stashes()->items())
        found.missing.erase(stash->oidHandle());
    // Whatever remains after this loop is neither a stash nor in the loaded page. Without it, a
    // filtered commit would make the job read on through history for something already loaded.
    for (OidHandle loaded : data->revisionStorage()->handles()) {
        if (found.missing.empty())
            break;
        found.missing.erase(loaded);
    }
    if (found.missing.empty()) {
        selectRows(found.rows, makeFirstResponder);
        return;
    }
    // The rows already found travel along and are not selected yet, so the selection changes once,
    // when the load is done.
    hooks_.loadUntilCommits(std::move(found.missing), std::move(found.rows), makeFirstResponder);
}

// Retries the remembered request. While the first load still runs, it waits until every handle has
// a row; once the load is over, it goes ahead regardless, and selectRevisionHandles may then fetch
// further pages.
void RevisionListSelection::selectPendingRevisionHandles() {
    if (!pendingHandles_ || !model_.repositoryData_)
        return;
    if (model_.repositoryData_->historyLoading()) {
        const auto& handles = pendingHandles_->handles;
        if (!model_.revisionsDataSource_->visualGraph()
                 ->rows({handles.begin(), handles.end()})
                 .missing.empty())
            return;
    }
    // Moved out first because selectRevisionHandles resets pendingHandles_ and may fill it anew,
    // which would pull the handles away from under the call.
    const PendingHandles pending = std::move(*pendingHandles_);
    pendingHandles_.reset();
    selectRevisionHandles(pending.handles, true, pending.makeFirstResponder);
}

void RevisionListSelection::selectRevision(const Sha& sha, const std::optional<QString>& filePath,
                                           bool makeFirstResponder) {
    pendingHandles_.reset();
    std::optional<int64_t> row;
    if (const auto& store = model_.revisionsDataSource_->commitStore())
        row = firstRow(*model_.revisionsDataSource_->visualGraph(), store->oidHandle(sha));
    selectRow(row, sha, filePath, makeFirstResponder);
}

void RevisionListSelection::selectHead(bool makeFirstResponder) {
    pendingHandles_.reset();
    if (!model_.repositoryData_ || !model_.commitStore_)
        return;
    const auto head = model_.repositoryData_->references()->headOidHandle();
    if (!head)
        return;
    // When HEAD's commit has no row, selectRow falls back to showing it in the details pane by its
    // id.
    selectRow(firstRow(*model_.revisionsDataSource_->visualGraph(), *head), model_.commitStore_->sha(*head),
              std::nullopt, makeFirstResponder);
}

void RevisionListSelection::selectRow(std::optional<int64_t> row, const Sha& sha,
                                      const std::optional<QString>& filePath, bool makeFirstResponder) {
    if (row) {
        selectTableRows({*row});
        if (makeFirstResponder && views_.tableView_)
            views_.tableView_->setFocus();
    } else if (!filePath) {
        // Beyond the loaded history: the details pane shows the commit while the list keeps its selection.
        if (settings_.gitModule)
            hooks_.showCommitInRevisionDetails(sha);
        return;
    }
    if (filePath)
        hooks_.selectFileInRevisionDetails(*filePath);
}

void RevisionListSelection::selectNextSearchMatch(bool wrapAround) {
    // From the lowest selected row: a search that continues below a selection of several rows must not
    // skip the matches among them.
    const std::vector<int64_t> selected = selectedRevisionRows();
    const int64_t from = selected.empty() ? 0 : selected.front();
    if (const auto match = model_.revisionsDataSource_->nextContextSearchMatch(from, wrapAround))
        selectTableRows({*match});
    else
        hooks_.loadUntilSearchMatch(from);
}

// Has no loading counterpart to the forward search: more history is appended below, so the rows
// above the selection are already there.
void RevisionListSelection::selectPreviousSearchMatch() {
    const std::vector<int64_t> selected = selectedRevisionRows();
    const int64_t from = selected.empty() ? 0 : selected.front();
    if (const auto match = model_.revisionsDataSource_->previousContextSearchMatch(from))
        selectTableRows({*match});
}

// Passes the selected commits in row order, top to bottom. With nothing selected the pane keeps
// what it shows.
void RevisionListSelection::showSelectedRevisionDetails() {
    if (!settings_.gitModule || !model_.commitStore_ || !views_.revisionDetailsController_)
        return;
    const RevisionVisualGraph& graph = *model_.revisionsDataSource_->visualGraph();
    std::vector<Sha> shas;
    for (const int64_t row : selectedTableRows())
        if (row < graph.rowCount())
            shas.push_back(model_.commitStore_->sha(graph.oidHandle(row)));
    if (shas.empty())
        return;
    views_.revisionDetailsController_->show(settings_.gitModule, RevisionDiffTarget::fromSelection(shas),
                                            std::nullopt);
}

RevisionSelectionRequest RevisionListSelection::currentSelection() const {
    // What stands in for HEAD while the list opens is no choice of the user's.
    if (openingOnHead_)
        return RevisionSelectionRequest::headCommit();
    RevisionSelectionRequest restore;
    const std::vector<int64_t> selected = selectedTableRows();
    const auto& graph = model_.revisionsDataSource_->visualGraph();
    // An empty selection is recorded as a wish for HEAD, so restoring it selects HEAD's commit
    // instead of nothing.
    restore.head = selected.empty();
    for (const int64_t row : selected)
        if (row < graph->rowCount())
            restore.commits.emplace_back(graph->oidHandle(row));
    return restore;
}

// Puts a selection back after the rows may have changed. An unchanged selection sends no
// selectionChanged, so in that case the details are refreshed by a direct call; otherwise the
// signal does it.
void RevisionListSelection::restoreSelection(const RevisionSelectionRequest& restore, bool scroll) {
    // Must come first: the selections made below reach the details pane only through this
    // connection.
    followTableSelection();
    // In the order restore names the commits, so that the first of them is scrolled to; compared with
    // the table's selection in row order.
    const std::vector<int64_t> rows = rowsToSelect(restore);
    // Comparable with the table's rows because rowsToSelect leaves no duplicates; 3, 3 would never
    // equal a selected row 3.
    std::vector<int64_t> ascending = rows;
    std::sort(ascending.begin(), ascending.end());
    if (openingOnHead_ && restore.head) {
        // The list opens on HEAD's commit, wherever the walk lists it: scrolled to, and current, so that
        // the keys move on from there. Until HEAD is listed (the first snapshot has no commits yet) the
        // first row stands in for it.
        if (!rows.empty()) {
            openingOnHead_ = false;
            const bool selectedAlready = ascending == selectedTableRows();
            selectTableRows(rows);
            if (selectedAlready)
                showSelectedRevisionDetails();
            return;
        }
        // Selecting row 0 runs the selectionChanged handler, which clears the flag as if the user
        // had chosen. Putting the old value back afterwards keeps the next restore looking for
        // HEAD.
        const bool wasOpening = std::exchange(openingOnHead_, false);
        if (model_.revisionsDataSource_->rowCount() > 0)
            replaceTableSelection({0}, false);
        openingOnHead_ = wasOpening;
        return;
    }
    openingOnHead_ = false;
    // None of the commits is listed any more, for instance after a filter change, so the first row
    // is selected rather than leaving the list without a selection.
    if (rows.empty() && model_.revisionsDataSource_->rowCount() > 0)
        replaceTableSelection({0}, false);
    else if (ascending == selectedTableRows())
        showSelectedRevisionDetails();
    else
        replaceTableSelection(rows, scroll);
}

std::optional<OidHandle> RevisionListSelection::lastVisibleRowHandle() const {
    RevisionTableView* table = views_.tableView_;
    if (!table || !table->model() || table->model()->rowCount() == 0)
        return std::nullopt;
    const RevisionVisualGraph& graph = *model_.revisionsDataSource_->visualGraph();
    // No row at the top edge means that nothing is visible.
    if (table->rowAt(0) < 0)
        return std::nullopt;
    // rowAt gives -1 below the last row. When 10 rows fill only half of the viewport, the last
    // visible one is thus row 9, taken from the row count.
    int row = table->rowAt(table->viewport()->height() - 1);
    if (row < 0)
        row = table->model()->rowCount() - 1;
    if (row >= graph.rowCount())
        return std::nullopt;
    return graph.oidHandle(row);
}

std::optional<OidHandle> RevisionListSelection::lastSelectedRowHandle() const {
    const std::vector<int64_t> rows = selectedTableRows();
    const RevisionVisualGraph& graph = *model_.revisionsDataSource_->visualGraph();
    // selectedTableRows sorts ascending, so back() is the selected row furthest down.
    if (rows.empty() || rows.back() >= graph.rowCount())
        return std::nullopt;
    return graph.oidHandle(rows.back());
}

std::vector<int64_t> RevisionListSelection::selectedTableRows() const {
    std::vector<int64_t> rows;
    if (!views_.tableView_ || !views_.tableView_->selectionModel())
        return rows;
    for (const QModelIndex& index : views_.tableView_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt returns the rows in the order of the selection's ranges. Callers rely on ascending order,
    // to take the last row and to compare with a sorted list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection without moving the current index or the focus. An empty list clears it.
void RevisionListSelection::replaceTableSelection(const std::vector<int64_t>& rows, bool scroll) {
    RevisionTableView* table = views_.tableView_;
    if (!table || !table->model() || !table->selectionModel())
        return;
    const QAbstractItemModel& model = *table->model();
    QItemSelection selection;
    for (const int64_t row : rows) {
        if (row < model.rowCount()) {
            const QModelIndex index = model.index(static_cast<int>(row), 0);
            selection.select(index, index);
        }
    }
    // The ranges hold only column 0; the Rows flag widens each to its full row, without which
    // selectedRows() would not report it in a table of several columns.
    table->selectionModel()->select(selection,
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Ranges stay in the order they were added, so front() is the first row the caller named, not
    // the topmost.
    if (scroll && !selection.isEmpty())
        table->scrollTo(selection.front().topLeft());
}

// Gives the rows in the order the commits are named, leaving out commits without a row. A handle
// brings all the rows the graph reports for it, an id or HEAD just the first.
std::vector<int64_t> RevisionListSelection::rowsToSelect(const RevisionSelectionRequest& select) const {
    const RevisionVisualGraph& graph = *model_.revisionsDataSource_->visualGraph();
    auto rowsOf = [&](OidHandle handle) { return graph.rows({handle}).rows; };
    std::vector<int64_t> rows;
    if (select.head) {
        if (model_.repositoryData_)
            if (const auto head = model_.repositoryData_->references()->headOidHandle())
                if (const auto found = rowsOf(*head); !found.empty())
                    rows.push_back(found.front());
        return rows;
    }
    for (const auto& commit : select.commits) {
        if (const auto* handle = std::get_if<OidHandle>(&commit)) {
            const auto found = rowsOf(*handle);
            rows.insert(rows.end(), found.begin(), found.end());
        } else if (model_.commitStore_) {
            if (const auto found = rowsOf(model_.commitStore_->oidHandle(std::get<Sha>(commit)));
                !found.empty())
                rows.push_back(found.front());
        }
    }
    // A row named twice (a commit given twice, or by id and by handle) is kept where it came first.
    std::unordered_set<int64_t> seen;
    // insert reports false for a row already seen: 5, 2, 5 becomes 5, 2. The set is captured by
    // reference because the algorithm may copy the predicate.
    std::erase_if(rows, [&](int64_t row) { return !seen.insert(row).second; });
    return rows;
}

// Connects to the table's present selection model, once for each. Setting a new model on a Qt view
// also replaces its selection model, so this is checked again at every restore.
void RevisionListSelection::followTableSelection() {
    RevisionTableView* table = views_.tableView_;
    if (!table || table->selectionModel() == followedSelectionModel_)
        return;
    followedSelectionModel_ = table->selectionModel();
    if (!followedSelectionModel_)
        return;
    // With the table as context, the connection ends when the table is destroyed. The weak
    // lifetime covers the other case, a table that outlives the tab: the handler then returns
    // without touching this.
    QObject::connect(followedSelectionModel_.data(), &QItemSelectionModel::selectionChanged, table,
                     [this, weak = model_.lifetime_()] {
                         if (const auto alive = weak.lock()) {
                             // A selection made meanwhile, by the user or for them, replaces HEAD's.
                             openingOnHead_ = false;
                             showSelectedRevisionDetails();
                         }
                     });
}

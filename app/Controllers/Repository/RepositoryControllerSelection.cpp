// Where the commit list's selection goes: rows, commits by handle, id or revision, HEAD, search matches;
// and which of the commit list and the local changes fills the content area.

#include <algorithm>
#include <unordered_map>

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include "Controllers/Repository/RepositoryController.h"
#include "Extensions/Bt/CommitIterator.h"
#include "Models/Revision.h"
#include "Platform/UserDefaults.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"

namespace {

// Must equal contentSplitViewName in RepositoryControllerViews.cpp: setRevisionDetailsCollapsed
// puts this name back on expanding, and a different one would not find the divider position kept
// under the first.
const QString contentSplitViewAutosaveName = QStringLiteral("RepositoryController_ContentSplitView");
const QString revisionDetailsPaneCollapsedKey = QStringLiteral("revisionDetailsPaneCollapsed");

// The first (lowest) row of each of the handles that the graph shows, in one pass over the rows.
std::unordered_map<OidHandle, int64_t> firstRows(const RevisionVisualGraph& graph,
                                                 const std::vector<OidHandle>& handles) {
    std::unordered_map<OidHandle, int64_t> found;
    // The set removes duplicates, so its size is the number of rows to look for: handles {7, 7, 9}
    // give 2, and the scan stops as soon as 7 and 9 both have a row. Comparing with the vector's
    // size would run to the last row.
    const std::unordered_set<OidHandle> wanted(handles.begin(), handles.end());
    for (int64_t row = 0; row < graph.rowCount() && found.size() < wanted.size(); ++row) {
        const OidHandle handle = graph.oidHandle(row);
        // Rows are visited from 0 upwards and try_emplace leaves an existing entry alone, so a
        // handle with several rows keeps the lowest.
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

void selectEntry(const std::weak_ptr<SidebarController>& sidebar, NavigationOutlineViewManager::Entry entry) {
    if (const auto strong = sidebar.lock())
        strong->navigation().selectEntry(entry);
}

} // namespace

std::vector<int64_t> RepositoryController::selectedRevisionRows() const {
    std::vector<int64_t> rows;
    if (!tableView_)
        return rows;
    for (int row : tableView_->selectedRowIndexes())
        rows.push_back(row);
    return rows;
}

// Replaces the table's selection, dropping rows outside the model. When no valid row remains it
// returns with the old selection in place, unlike the overload with a scroll flag, which then
// clears it.
void RepositoryController::selectTableRows(const std::vector<int64_t>& rows) {
    if (!tableView_ || rows.empty() || !tableView_->model() || !tableView_->selectionModel())
        return;
    QAbstractItemModel* model = tableView_->model();
    const int rowCount = model->rowCount();
    const int lastColumn = std::max(model->columnCount() - 1, 0);
    std::vector<int64_t> sorted;
    for (int64_t row : rows) {
        if (row >= 0 && row < rowCount)
            sorted.push_back(row);
    }
    if (sorted.empty())
        return;
    // Taken before the sort, so the row scrolled to and made current is the first valid one in the
    // caller's order: for {7, 3, 4, 4} in a table of ten rows it is row 7, not row 3.
    const QModelIndex first = model->index(static_cast<int>(sorted.front()), 0);
    std::sort(sorted.begin(), sorted.end());
    // Runs of adjacent rows become one range: selecting thousands of rows stays one selection change.
    QItemSelection selection;
    // The sorted rows {3, 4, 4, 7} give the ranges 3 to 4 and 7 to 7: the <= test lets a run
    // continue over a duplicate as well as over the next row.
    for (size_t start = 0; start < sorted.size();) {
        size_t end = start;
        while (end + 1 < sorted.size() && sorted[end + 1] <= sorted[end] + 1)
            ++end;
        selection.select(model->index(static_cast<int>(sorted[start]), 0),
                         model->index(static_cast<int>(sorted[end]), lastColumn));
        start = end + 1;
    }
    tableView_->scrollTo(first);
    // NoUpdate moves the current index without selecting anything, so the selection changes just
    // once, in the call below.
    tableView_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    tableView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// An empty list returns before the switch to the commit list, so a lookup that found nothing does
// not take the user away from the local changes.
void RepositoryController::selectRows(const std::vector<int64_t>& rows, bool makeFirstResponder) {
    if (rows.empty())
        return;
    showRevisionList(false);
    selectTableRows(rows);
    if (makeFirstResponder && tableView_)
        tableView_->setFocus();
}

void RepositoryController::selectRevisions(const std::vector<Revision>& revisions, const CommitStore& store,
                                           bool makeFirstResponder) {
    // A handle has a meaning only in the store that issued it. Revisions of another store are
    // therefore looked up by sha in the list's own store; using their handles directly could
    // select unrelated commits.
    const bool sameStore = &store == commitStore().get();
    const auto& listStore = revisionsDataSource_->commitStore();
    std::vector<OidHandle> handles;
    for (const Revision& revision : revisions) {
        if (sameStore)
            handles.push_back(revision.oidHandle());
        else if (listStore)
            handles.push_back(listStore->oidHandle(revision.sha()));
    }
    const auto found = firstRows(*revisionsDataSource_->visualGraph(), handles);
    std::vector<int64_t> rows;
    // Walking the handles instead of the map keeps the caller's order, which decides the row that
    // selectTableRows scrolls to.
    for (OidHandle handle : handles) {
        if (const auto row = found.find(handle); row != found.end())
            rows.push_back(row->second);
    }
    selectRows(rows, makeFirstResponder);
}

void RepositoryController::selectRevisionHandles(const std::vector<OidHandle>& handles, bool fetchMissing,
                                                 bool makeFirstResponder) {
    const auto data = repositoryData();
    if (!gitModule() || !data || !commitStore())
        return;
    // An earlier request's fetch must not finish later and act on an outdated wish. This stands
    // before the empty check, so an empty request cancels it too.
    cancelRevisionFetchJobs();
    if (handles.empty())
        return;
    auto found = revisionsDataSource_->visualGraph()->rows({handles.begin(), handles.end()});
    const bool hasMore = data->commitIterator() && data->commitIterator()->hasMore();
    // Waiting would add nothing here: every handle has a row, the caller wants no fetch, or the
    // history is at its end. The rows that were found are selected and the missing handles are
    // dropped.
    if (found.missing.empty() || !fetchMissing || !hasMore) {
        selectRows(found.rows, makeFirstResponder);
        return;
    }
    // A stash, or a commit of the loaded page without a row (filtered out, collapsed), is not found by
    // loading more history.
    for (const auto& stash : data->stashes()->items())
        found.missing.erase(stash->oidHandle());
    for (OidHandle loaded : data->revisionStorage()->handles()) {
        if (found.missing.empty())
            break;
        found.missing.erase(loaded);
    }
    // With one commit found at row 4 and a stash missing, the stash has been erased above, so row
    // 4 is selected here at once instead of after a pointless fetch.
    if (found.missing.empty()) {
        selectRows(found.rows, makeFirstResponder);
        return;
    }
    fetchRevisionsUntilShas(std::move(found.missing), std::move(found.rows), makeFirstResponder);
}

void RepositoryController::selectRevision(const Sha& sha, const std::optional<QString>& filePath,
                                          bool makeFirstResponder) {
    std::optional<int64_t> row;
    // Without a store, or without a row for the commit, row stays empty and selectRow decides what
    // to show; this overload starts no fetch.
    if (const auto& store = revisionsDataSource_->commitStore())
        row = firstRow(*revisionsDataSource_->visualGraph(), store->oidHandle(sha));
    selectRow(row, sha, filePath, makeFirstResponder);
}

void RepositoryController::selectHead(bool makeFirstResponder) {
    if (!repositoryData() || !commitStore())
        return;
    const auto head = repositoryData()->references()->headOidHandle();
    if (!head)
        return;
    selectRow(firstRow(*revisionsDataSource_->visualGraph(), *head), commitStore()->sha(*head), std::nullopt,
              makeFirstResponder);
}

void RepositoryController::selectRow(std::optional<int64_t> row, const Sha& sha,
                                     const std::optional<QString>& filePath, bool makeFirstResponder) {
    if (row) {
        selectTableRows({*row});
        if (makeFirstResponder && tableView_)
            tableView_->setFocus();
    } else if (!filePath) {
        // Beyond the loaded history: the details pane shows the commit while the list keeps its selection.
        if (gitModule())
            showCommitInRevisionDetails(sha);
        return;
    }
    // Has to follow the row selection: selectFileInRevisionDetails only shows the pane's current
    // target again, and it is the selection change, followed by showSelectedRevisionDetails, that
    // brings the new commit there.
    if (filePath)
        selectFileInRevisionDetails(*filePath);
}

void RepositoryController::selectNextSearchMatch(bool wrapAround) {
    // From the lowest selected row: a search that continues below a selection of several rows must not
    // skip the matches among them.
    const std::vector<int64_t> selected = selectedRevisionRows();
    const int64_t from = selected.empty() ? 0 : selected.front();
    if (const auto match = revisionsDataSource_->nextContextSearchMatch(from, wrapAround))
        selectTableRows({*match});
    else
        fetchUntilSearchMatch(from);
}

// A miss leaves the selection alone and, unlike the forward search, loads no further history.
void RepositoryController::selectPreviousSearchMatch() {
    const std::vector<int64_t> selected = selectedRevisionRows();
    const int64_t from = selected.empty() ? 0 : selected.front();
    if (const auto match = revisionsDataSource_->previousContextSearchMatch(from))
        selectTableRows({*match});
}

// isHidden tells whether the container itself was hidden, so the answer holds while the whole tab
// is out of sight; isVisible would be false then.
bool RepositoryController::isShowingLocalChanges() const {
    return commitViewContainer_ && !commitViewContainer_->isHidden();
}

void RepositoryController::focusLocalChanges(bool) {
    if (QWidget* view = localChangesView())
        view->setFocus();
}

void RepositoryController::showLocalChanges(bool focusMessage) {
    if (!commitViewContainer_ || !contentSplitView_)
        return;
    QWidget* view = localChangesView();
    // Adding the view to the layout also makes the container its parent, so this block runs on the
    // first showing and is skipped afterwards.
    if (view && view->parentWidget() != commitViewContainer_) {
        auto* layout = commitViewContainer_->layout();
        if (!layout) {
            layout = new QVBoxLayout(commitViewContainer_);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        layout->addWidget(view);
    }
    // Must be read before show(), after which it would be true in any case.
    const bool wasShowing = isShowingLocalChanges();
    commitViewContainer_->show();
    contentSplitView_->hide();
    if (view)
        view->setFocus();
    refresh(Subdomain::repositoryStatusAndChangedFiles, std::nullopt, false);
    focusLocalChanges(wasShowing || focusMessage);
    selectEntry(sidebar, NavigationOutlineViewManager::localChanges);
}

void RepositoryController::showRevisionList(bool selectHead) {
    if (!commitViewContainer_ || !contentSplitView_)
        return;
    // With the list already in place there is nothing to switch, so repeated calls, such as those
    // from selectRows, cost neither a full refresh nor a draft save.
    if (!isShowingLocalChanges() && !contentSplitView_->isHidden()) {
        if (selectHead)
            this->selectHead(true);
        return;
    }
    commitViewContainer_->hide();
    contentSplitView_->show();
    saveCommitMessageDraft();
    refresh(Subdomain::all, std::nullopt, true);
    if (tableView_)
        tableView_->setFocus();
    selectEntry(sidebar, NavigationOutlineViewManager::allCommits);
}

void RepositoryController::showRevisionDetails() {
    showRevisionList(false);
    if (revisionDetailsCollapsed_)
        setRevisionDetailsCollapsed(false);
    updateRevisionDetails();
}

void RepositoryController::setRevisionDetailsCollapsed(bool collapsed) {
    revisionDetailsCollapsed_ = collapsed;
    if (commitDetailsContainer_) {
        if (collapsed) {
            commitDetailsContainer_->setFixedHeight(revisionDetailsCollapsedHeight);
        } else {
            // setFixedHeight pinned both the minimum and the maximum, so both are set again; with
            // the old maximum left in place the pane could not grow.
            commitDetailsContainer_->setMinimumHeight(revisionDetailsMinimumHeight);
            commitDetailsContainer_->setMaximumHeight(QWIDGETSIZE_MAX);
        }
    }
    // A collapsed pane's divider position is not kept; expanding puts the kept one back.
    if (contentSplitView_)
        contentSplitView_->setAutosaveName(collapsed ? QString() : contentSplitViewAutosaveName);
    userDefaults().set(revisionDetailsPaneCollapsedKey, collapsed);
}


#pragma once

// The selection in a repository tab's commit list: which rows are selected, selecting rows, commits (by
// handle, id or revision), HEAD and in-list search matches, keeping the selection across a rebuilt list,
// and showing the selected commits in the details pane. Every selection skips commits that the list does
// not show (not loaded, filtered out, collapsed); only selectRevisionHandles loads more history, and only
// when asked to. Owned by the tab's controller; reads the tab's model and settings, selects in the tab's
// views (whose handles RepositoryContentViews holds), and reaches the rest of the tab through hooks. Main
// thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QItemSelectionModel>
#include <QPointer>
#include <QString>

#include "Controllers/Repository/RepositoryControllerState.h"
#include "Models/OidHandle.h"
#include "Models/RevisionSelectionRequest.h"
#include "Models/Sha.h"

class CommitStore;
class Revision;

class RevisionListSelection {
public:
    struct Hooks {
        // Shows the commit list in place of the local changes.
        std::function<void()> showRevisionList;
        // The details pane shows a commit that has no row; the details pane selects a file.
        std::function<void(const Sha&)> showCommitInRevisionDetails;
        std::function<void(const QString&)> selectFileInRevisionDetails;
        // The history loading: cancel what runs, load until commits are listed (then select their rows
        // after rowsFound), load until the next search match below a row.
        std::function<void()> cancelHistoryLoads;
        std::function<void(std::unordered_set<OidHandle> missing, std::vector<int64_t> rowsFound,
                           bool makeFirstResponder)>
            loadUntilCommits;
        std::function<void(int64_t fromRow)> loadUntilSearchMatch;
    };

    RevisionListSelection(const RepositoryModelState& model, const RepositorySettings& settings,
                          const RepositoryViewHandles& views, Hooks hooks);

    // The selected rows (any cell selected), ascending.
    std::vector<int64_t> selectedRevisionRows() const;
    // Scrolls the first of rows into view and selects exactly rows, runs of adjacent rows as one range.
    void selectTableRows(const std::vector<int64_t>& rows);

    // Shows the commit list, scrolls the first of rows into view and selects exactly rows; with
    // makeFirstResponder the list takes the keyboard focus. No rows: nothing happens.
    void selectRows(const std::vector<int64_t>& rows, bool makeFirstResponder);
    // Selects the first row of each revision's commit. Revisions of another commit store are found by id.
    void selectRevisions(const std::vector<Revision>& revisions, const CommitStore& store,
                         bool makeFirstResponder);
    // Selects every row of the commits. With fetchMissing, commits beyond the loaded history are loaded
    // first, then selected; while the first load's walk is still under way, the rows found are selected
    // at once and the request is made again as the walk lists more (selectPendingRevisionHandles).
    // Cancels the history loading that runs.
    void selectRevisionHandles(const std::vector<OidHandle>& handles, bool fetchMissing,
                               bool makeFirstResponder);
    // After a new snapshot is installed: a request that waits for the first load's walk is made again
    // once every commit it names is listed, or once the walk has ended (loading what is still missing).
    void selectPendingRevisionHandles();
    // Selects the commit's first row; a commit without a row is shown in the details pane alone. filePath
    // is selected in the details pane's changes.
    void selectRevision(const Sha& sha, const std::optional<QString>& filePath, bool makeFirstResponder);
    void selectHead(bool makeFirstResponder);
    void selectRow(std::optional<int64_t> row, const Sha& sha, const std::optional<QString>& filePath,
                   bool makeFirstResponder);
    // The next row below the selection whose commit matches the in-list search, loading more history when
    // the loaded part has none.
    void selectNextSearchMatch(bool wrapAround);
    // The nearest match above the selection; never loads history.
    void selectPreviousSearchMatch();

    // The selected rows to the details pane: one commit, a range of two, or several.
    void showSelectedRevisionDetails();

    // Across a new snapshot. What the list selects again: the selected commits, or HEAD without a
    // selection.
    RevisionSelectionRequest currentSelection() const;
    // After the list was rebuilt: follows the table's selection model, then selects what restore names
    // (scrolling to it when scroll), the first row when none of it is listed. As the list opens, HEAD's
    // commit is selected and scrolled to as soon as it is listed.
    void restoreSelection(const RevisionSelectionRequest& restore, bool scroll);
    // The commits a refresh must keep loaded: the last row in the visible part and the last selected row.
    std::optional<OidHandle> lastVisibleRowHandle() const;
    std::optional<OidHandle> lastSelectedRowHandle() const;

private:
    // The selected rows (whole rows selected), ascending.
    std::vector<int64_t> selectedTableRows() const;
    // Selects rows in the table (replacing its selection), scrolling the first into view when asked.
    void replaceTableSelection(const std::vector<int64_t>& rows, bool scroll);
    // The rows of the rebuilt list that select names.
    std::vector<int64_t> rowsToSelect(const RevisionSelectionRequest& select) const;
    // Shows the details of every selection change of the table's current selection model.
    void followTableSelection();

    const RepositoryModelState& model_;
    const RepositorySettings& settings_;
    const RepositoryViewHandles& views_;
    Hooks hooks_;
    QPointer<QItemSelectionModel> followedSelectionModel_;
    // The list has yet to select HEAD's commit as it opens: whatever it selects meanwhile stands in for
    // HEAD, until HEAD is listed or a selection is made.
    bool openingOnHead_ = true;
    // A choice of commits made while the first load's walk was under way, to be made again as it lists
    // them; replaced by every later choice.
    struct PendingHandles {
        std::vector<OidHandle> handles;
        bool makeFirstResponder = false;
    };
    std::optional<PendingHandles> pendingHandles_;
};

#pragma once

// What the repository tab does with its commit table: it fills the table through the commit table model
// and the list's delegate, hands selection changes on, and acts on rows: the row keys (Delete, Left,
// Right, Space, Return), expanding and collapsing merges, the first-parent toggle, and dragging one commit
// onto or between others to start an interactive rebase. Work that belongs to other parts of the tab (the
// commit details, sheets, commands, the stored collapse state) goes out through the closures below, which
// the tab sets. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QKeyEvent>
#include <QList>
#include <QPointer>

#include "Models/CollapseState.h"
#include "Models/Reference.h"
#include "Models/RepositoryData.h"
#include "Models/Revision.h"
#include "Models/RevisionDiffTarget.h"
#include "UI/RevisionList/RevisionListDelegate.h"
#include "UI/RevisionList/RevisionTableModel.h"
#include "UI/RevisionList/RevisionTableView.h"

class RevisionTableController {
public:
    // A drop of one commit on the list: an interactive rebase of the active branch onto destination (none:
    // from the root), with the dragged commit made a fixup of the target or moved before it.
    struct RebaseRequest {
        enum class Action { fixup, move };

        std::shared_ptr<const LocalBranch> sourceBranch;
        std::optional<Sha> destination;
        Action action = Action::fixup;
        Sha sha;
        Sha initialDst;
    };

    // A controller over the tab's data source; repositoryData gives the tab's current snapshot (none while
    // there is none). The tab keeps the controller as long as the table it is attached to lives.
    RevisionTableController(std::shared_ptr<RevisionsDataSource> dataSource,
                            std::function<std::shared_ptr<const RepositoryData>()> repositoryData);
    ~RevisionTableController();
    RevisionTableController(const RevisionTableController&) = delete;
    RevisionTableController& operator=(const RevisionTableController&) = delete;

    // Gives table the model and the delegate, and takes its selection changes, drags and the graph
    // pointer's actions (merge toggles, branch checkout, the merge tool tip's text).
    void attach(RevisionTableView& table);

    const std::shared_ptr<RevisionTableModel>& model() const { return model_; }
    RevisionTableView* tableView() const { return table_; }

    // The closures the tab sets.
    //
    // The selected commits changed: the commit details show this target (none for no row).
    std::function<void(std::shared_ptr<const RevisionDiffTarget>)> onSelectionChanged;
    // A new collapse state to store in the worktree settings; the list is rebuilt from it.
    std::function<void(std::shared_ptr<const CollapseState>)> onUpdateCollapseState;
    // Delete on stash rows: ask to remove these stashes.
    std::function<void(std::vector<std::shared_ptr<const StashRevision>>)> onShowRemoveStashSheet;
    // Delete on one commit row: ask to remove its references (possibly none).
    std::function<void(std::vector<std::shared_ptr<const Reference>>)> onRemoveReferences;
    // Space: close the commit pop-up when it is open, else open it on target.
    std::function<void(std::shared_ptr<const RevisionDiffTarget>)> onToggleRevisionPopUp;
    // Return: show target in a window of its own.
    std::function<void(std::shared_ptr<const RevisionDiffTarget>)> onOpenRevisionInSeparateWindow;
    std::function<void(const RebaseRequest&)> onShowInteractiveRebase;
    // A branch label of the graph was double-clicked: check that branch out. Nothing happens without it.
    std::function<void(std::shared_ptr<const Branch>)> onBranchCheckout;

    // The row keys: Delete (and Backspace), Left, Right, Space, Return (and Enter) act on the selection and
    // are reported handled; other keys are not.
    bool handleKey(const QKeyEvent& event);

    void deleteRows(const QList<int>& rows);
    void collapseMergeOrSelectChild(int row);
    void expandMerge(int row);
    void collapseMerge(int row);
    void expandMerge(OidHandle handle);
    void collapseMerge(OidHandle handle);
    // Switches between showing every merge expanded and every merge collapsed.
    void toggleShowFirstParent();
    void toggleRevisionPopUp(const QList<int>& rows);
    void openRevisionInSeparateWindow(const QList<int>& rows);

    // Drag and drop of rows.
    bool canDragRow(int row);
    bool validateDrop(const RevisionTableView::DropTarget& target);
    bool acceptDrop(int sourceRow, const RevisionTableView::DropTarget& target);

    // The id of a row's commit (a stash row's stash commit); none without a commit store or row.
    std::optional<Sha> sha(int row) const;

private:
    void setCollapsed(OidHandle handle, bool collapsed);
    std::shared_ptr<const RevisionDiffTarget> targetOfRows(const QList<int>& rows);
    bool isValidRow(int row) const;

    std::shared_ptr<RevisionsDataSource> dataSource_;
    std::function<std::shared_ptr<const RepositoryData>()> repositoryData_;
    std::shared_ptr<RevisionTableModel> model_;
    RevisionListDelegate delegate_;
    QPointer<RevisionTableView> table_;
    QMetaObject::Connection selectionConnection_;
};

/*
 * Connects the commit table to the repository: it gives the view its model, delegate and closures,
 * and turns keys, drags and clicks in the graph into requests. It changes no repository state
 * itself. Each action reads the current snapshot and the data source's visual graph, builds a
 * request such as a new collapse state or a rebase, and passes it to an on... callback, which may
 * be unset. Rows are valid only for the present graph, so actions check them first and load a row
 * before they read its decoration.
 */
#include "UI/RevisionList/RevisionTableController.h"

#include <algorithm>
#include <unordered_set>

#include <QItemSelectionModel>

namespace {

// Whether commit lies on the branch whose tip is branchHead and comes before than (or is than) in the loaded
// history: the walk down the history from the tip follows parents, so it meets only the branch's own commits.
// It walks every loaded commit, not the rows shown, because the reference filter may hide the tip itself.
bool isNewerOnBranch(const RevisionStorage& storage, OidHandle branchHead, OidHandle commit, OidHandle than) {
    // A commit counts as newer than itself, which answers the trivial case without a walk.
    if (commit == than)
        return true;
    // pending holds the commits known to be on the branch but not met yet. This relies on the
    // storage listing children before their parents. With rows C, X, B, A, where C is the tip, B
    // its parent and A the parent of B, asking for B before A succeeds at B, while X is never
    // pending and so gives false once A is reached.
    std::unordered_set<OidHandle> pending{branchHead};
    for (size_t row = 0; row < storage.rowCount(); ++row) {
        const OidHandle handle = storage.handles()[row];
        if (pending.erase(handle)) {
            if (handle == commit)
                return true;
            // Every parent is followed, not just the first, so commits merged into the branch
            // count as its own.
            for (const OidHandle parent : storage.parents(static_cast<int64_t>(row)))
                pending.insert(parent);
        }
        // Tested for each row, pending or not, so the walk also ends at a commit that is not on
        // the branch.
        if (handle == than)
            return false;
    }
    return false;
}

} // namespace

RevisionTableController::RevisionTableController(
    std::shared_ptr<RevisionsDataSource> dataSource,
    std::function<std::shared_ptr<const RepositoryData>()> repositoryData)
    : dataSource_(std::move(dataSource))
    , repositoryData_(std::move(repositoryData))
    , model_(RevisionTableModel::create(dataSource_)) {}

// The closures set in attach() capture this, so a table that is still attached has to lose them
// before the controller goes. The selection connection was made without a context object, so Qt
// does not cut it along with the controller.
RevisionTableController::~RevisionTableController() {
    if (table_) {
        QObject::disconnect(selectionConnection_);
        table_->canDragRow = nullptr;
        table_->validateDrop = nullptr;
        table_->acceptDrop = nullptr;
        GraphColumnPointer& pointer = table_->graphPointer();
        pointer.onMergeExpand = nullptr;
        pointer.onMergeCollapse = nullptr;
        pointer.onBranchCheckout = nullptr;
        pointer.tooltipText = nullptr;
        // The view owns neither the model nor the delegate; both belong to the controller and are
        // taken out here while they still exist.
        table_->setModel(nullptr);
        table_->setItemDelegate(nullptr);
    }
}

void RevisionTableController::attach(RevisionTableView& table) {
    table_ = &table;
    // Has to come before the connection below: setModel gives the view a new selection model, and
    // a connection to the earlier one would miss the changes.
    table.setModel(model_.get());
    table.setItemDelegate(&delegate_);
    selectionConnection_ =
        QObject::connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, [this] {
            // The target is built from the whole current selection, not from the difference that
            // the signal carries.
            if (onSelectionChanged && table_)
                onSelectionChanged(targetOfRows(table_->selectedRowIndexes()));
        });
    table.canDragRow = [this](int row) { return canDragRow(row); };
    table.validateDrop = [this](const RevisionTableView::DropTarget& target) { return validateDrop(target); };
    table.acceptDrop = [this](int source, const RevisionTableView::DropTarget& target) {
        return acceptDrop(source, target);
    };
    GraphColumnPointer& pointer = table.graphPointer();
    pointer.onMergeExpand = [this](OidHandle handle) { expandMerge(handle); };
    pointer.onMergeCollapse = [this](OidHandle handle) { collapseMerge(handle); };
    pointer.onBranchCheckout = [this](std::shared_ptr<const Branch> branch) {
        if (onBranchCheckout)
            onBranchCheckout(std::move(branch));
    };
    pointer.tooltipText = [this, &pointer](OidHandle handle) {
        const RevisionVisualGraph& graph = *dataSource_->visualGraph();
        // The merge is the hovered row's, unless the list changed under the pointer.
        std::optional<int64_t> row = pointer.hoveredRow();
        if (!row || *row >= graph.rowCount() || graph.oidHandle(*row) != handle) {
            // The hovered row is missing, out of range or now shows another commit, so the merge
            // is looked up by its handle; if the graph no longer has it, the tooltip text is
            // empty.
            const std::vector<int64_t> rows = graph.rows({handle}).rows;
            row = rows.empty() ? std::nullopt : std::optional<int64_t>(rows.front());
        }
        return row ? mergeTooltipText(*dataSource_, *row) : QString();
    };
}

// A valid row may still be undecorated, which is why the drag and drop checks also compare with
// decoratedCount().
bool RevisionTableController::isValidRow(int row) const {
    return row >= 0 && row < dataSource_->rowCount();
}

std::optional<Sha> RevisionTableController::sha(int row) const {
    const auto& store = dataSource_->commitStore();
    if (!store || !isValidRow(row))
        return std::nullopt;
    return store->sha(dataSource_->visualGraph()->oidHandle(row));
}

// Rows without an id, because they are out of range or there is no commit store, are skipped, and
// the remaining ids keep the order of the rows.
std::shared_ptr<const RevisionDiffTarget> RevisionTableController::targetOfRows(const QList<int>& rows) {
    std::vector<Sha> shas;
    for (const int row : rows) {
        if (const std::optional<Sha> id = sha(row))
            shas.push_back(*id);
    }
    return RevisionDiffTarget::fromSelection(shas);
}

bool RevisionTableController::handleKey(const QKeyEvent& event) {
    if (!table_)
        return false;
    const QList<int> rows = table_->selectedRowIndexes();
    // Left and Right act on exactly one selected row; with none or several the key is still
    // consumed, so the view does not handle it either.
    const std::optional<int> single = rows.size() == 1 ? std::optional<int>(rows.front()) : std::nullopt;
    switch (event.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteRows(rows);
        return true;
    case Qt::Key_Left:
        if (single)
            collapseMergeOrSelectChild(*single);
        return true;
    case Qt::Key_Right:
        if (single)
            expandMerge(*single);
        return true;
    case Qt::Key_Space:
        toggleRevisionPopUp(rows);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openRevisionInSeparateWindow(rows);
        return true;
    default:
        return false;
    }
}

void RevisionTableController::deleteRows(const QList<int>& rows) {
    QList<int> sorted;
    for (const int row : rows) {
        if (isValidRow(row))
            sorted.append(row);
    }
    std::sort(sorted.begin(), sorted.end());
    const RevisionVisualGraph& graph = *dataSource_->visualGraph();
    // all_of is true for an empty list, so a selection without valid rows also ends in this
    // branch, where no stash is collected and no sheet is shown.
    const bool allStashes =
        std::all_of(sorted.begin(), sorted.end(), [&](int row) { return graph.isStash(row); });
    if (allStashes) {
        std::vector<std::shared_ptr<const StashRevision>> stashes;
        const auto& items = graph.stashes()->items();
        for (const int row : sorted) {
            const uint32_t index = graph.visibleItems()[static_cast<size_t>(row)].index();
            if (index < items.size())
                stashes.push_back(items[index]);
        }
        if (!stashes.empty() && onShowRemoveStashSheet)
            onShowRemoveStashSheet(std::move(stashes));
        return;
    }
    // Apart from stashes, only a single row can be deleted from: several commits, or stashes mixed
    // with commits, do nothing.
    if (sorted.size() != 1 || !repositoryData_())
        return;
    dataSource_->ensureRevisionLoaded(sorted.front());
    std::vector<std::shared_ptr<const Reference>> references;
    for (const DecoratedReference& label : dataSource_->decoratedRevision(sorted.front()).references())
        references.push_back(label.reference);
    // The list holds the references of the row's labels and is passed on even when the commit has
    // none.
    if (onRemoveReferences)
        onRemoveReferences(std::move(references));
}

void RevisionTableController::collapseMergeOrSelectChild(int row) {
    const auto data = repositoryData_();
    if (!data || !isValidRow(row))
        return;
    dataSource_->ensureRevisionLoaded(row);
    const RevisionVisualGraph& graph = *dataSource_->visualGraph();
    const OidHandle handle = graph.oidHandle(row);
    const CollapseState& state = *data->collapseState();
    // The toggled set holds the exceptions to the mode. With collapse-all off, a toggled commit is
    // collapsed; with it on, a toggled commit is expanded and the others are collapsed.
    const bool collapsed = state.collapseAllMode() != state.toggledHandles().contains(handle);
    if (graph.parentHandles(row).size() != 1 && !collapsed) {
        collapseMerge(handle);
        return;
    }
    // Reached for a commit with one parent or one already collapsed, so Left first closes an open
    // merge and, pressed again once the snapshot shows it closed, moves the selection.
    const std::optional<int64_t> target = dataSource_->mergeRow(row);
    if (!target || !table_)
        return;
    const QModelIndex index = model_->index(static_cast<int>(*target), 0);
    table_->scrollTo(index);
    table_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The current index moves along so that keyboard navigation goes on from the new row; NoUpdate
    // leaves the selection just made as it is.
    table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void RevisionTableController::expandMerge(int row) {
    if (isValidRow(row))
        expandMerge(dataSource_->visualGraph()->oidHandle(row));
}

void RevisionTableController::collapseMerge(int row) {
    if (isValidRow(row))
        collapseMerge(dataSource_->visualGraph()->oidHandle(row));
}

void RevisionTableController::expandMerge(OidHandle handle) {
    setCollapsed(handle, false);
}

void RevisionTableController::collapseMerge(OidHandle handle) {
    setCollapsed(handle, true);
}

void RevisionTableController::setCollapsed(OidHandle handle, bool collapsed) {
    const auto data = repositoryData_();
    if (!data)
        return;
    const CollapseState& state = *data->collapseState();
    // The snapshot's state is const, so a copy is edited and sent out as a new state. Collapsing
    // with collapse-all off inserts the handle (true != false), and collapsing with it on erases
    // it. Repeating a request gives the same set.
    std::unordered_set<OidHandle> toggled = state.toggledHandles();
    // In collapse-all mode the toggled commits are the expanded ones.
    if (collapsed != state.collapseAllMode())
        toggled.insert(handle);
    else
        toggled.erase(handle);
    if (onUpdateCollapseState)
        onUpdateCollapseState(
            std::make_shared<const CollapseState>(state.collapseAllMode(), std::move(toggled)));
}

void RevisionTableController::toggleShowFirstParent() {
    const auto data = repositoryData_();
    if (!data || !onUpdateCollapseState)
        return;
    // The toggled set starts empty because its meaning flips with the mode: a commit kept in it as
    // collapsed would count as expanded after the switch.
    onUpdateCollapseState(std::make_shared<const CollapseState>(!data->collapseState()->collapseAllMode(),
                                                                std::unordered_set<OidHandle>{}));
}

void RevisionTableController::toggleRevisionPopUp(const QList<int>& rows) {
    // One commit or a pair can be shown; a larger selection is ignored.
    if (rows.size() > 2 || !dataSource_->commitStore() || !onToggleRevisionPopUp)
        return;
    if (const auto target = targetOfRows(rows))
        onToggleRevisionPopUp(target);
}

void RevisionTableController::openRevisionInSeparateWindow(const QList<int>& rows) {
    if (rows.size() > 2 || !dataSource_->commitStore() || !onOpenRevisionInSeparateWindow)
        return;
    if (const auto target = targetOfRows(rows))
        onOpenRevisionInSeparateWindow(target);
}

bool RevisionTableController::canDragRow(int row) {
    // Only the sole selected row can be dragged, so a drag stands for one commit and never for a
    // larger selection.
    if (!table_ || table_->selectedRowIndexes() != QList<int>{row} || !isValidRow(row))
        return false;
    dataSource_->ensureRevisionLoaded(row);
    return row < dataSource_->decoratedCount() && dataSource_->decoratedRevision(row).revisionHeader();
}

// This checks the target row alone; the dragged row and the kind of drop are judged in acceptDrop.
bool RevisionTableController::validateDrop(const RevisionTableView::DropTarget& target) {
    if (!isValidRow(target.row))
        return false;
    dataSource_->ensureRevisionLoaded(target.row);
    return target.row < dataSource_->decoratedCount() &&
           dataSource_->decoratedRevision(target.row).isReachable();
}

bool RevisionTableController::acceptDrop(int sourceRow, const RevisionTableView::DropTarget& target) {
    const auto data = repositoryData_();
    if (!isValidRow(sourceRow) || !isValidRow(target.row) || !data)
        return false;
    const std::shared_ptr<const LocalBranch> activeBranch = data->references()->activeBranch();
    if (!activeBranch || !dataSource_->commitStore())
        return false;
    // These drops would change nothing. Row 4 dropped above row 5 stays where it is, whereas row 4
    // dropped on row 5 is a fixup and goes on.
    if (target.row == sourceRow ||
        (target.operation == RevisionTableView::DropOperation::above && target.row == sourceRow + 1))
        return false;
    // Both rows and the commit store were checked above, which sha() needs to give a value.
    const Sha sourceSha = *sha(sourceRow);
    const Sha targetSha = *sha(target.row);
    if (!dataSource_->gitModule())
        return true;
    // The rebase replays from the parent of the older of the two on the active branch: the target when the
    // dragged commit is the branch's and above it, else the dragged commit.
    const RevisionVisualGraph& graph = *dataSource_->visualGraph();
    // With branch rows 0 to 3, newest first, dragging row 0 to row 2 makes row 2 the older one and
    // row 3 the destination. Dragging row 2 above row 0 meets row 0 first in the walk, so row 2 is
    // again the older one, with the same destination.
    const bool sourceIsNewer = isNewerOnBranch(*graph.revisionStorage(), activeBranch->oidHandle(),
                                               graph.oidHandle(sourceRow), graph.oidHandle(target.row));
    const int olderRow = sourceIsNewer ? target.row : sourceRow;
    const auto parents = graph.parentHandles(olderRow);
    RebaseRequest request;
    request.sourceBranch = activeBranch;
    // A root commit has no parent to replay from, so destination then keeps its default value.
    if (!parents.empty())
        request.destination = dataSource_->commitStore()->sha(parents.front());
    // Dropping on a commit melds the dragged one into it, and dropping above a row reorders.
    request.action = target.operation == RevisionTableView::DropOperation::on ? RebaseRequest::Action::fixup
                                                                              : RebaseRequest::Action::move;
    request.sha = sourceSha;
    request.initialDst = targetSha;
    if (onShowInteractiveRebase)
        onShowInteractiveRebase(request);
    return true;
}

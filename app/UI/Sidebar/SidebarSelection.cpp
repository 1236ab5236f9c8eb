/*
 * Turns clicks, double clicks and keys in the reference outline into calls of the actions
 * callbacks, and selects rows for the rest of the sidebar. The constructor hooks the view's
 * handlers; these turn rows into items through rows_, branch on the item's dynamic type, and call
 * an action only if it is set. Selections made here are bracketed by the sidebar's
 * outlineViewSelectionChangingInProgress flag, which mouseDown() checks so that they reveal
 * nothing. The repository controller is held weakly and locked anew for each use, so it may be
 * gone at any time.
 */
#include "UI/Sidebar/SidebarSelection.h"

#include <algorithm>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QTabWidget>

#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "Models/RepositoryData.h"
#include "Platform/Pasteboard.h"
#include "Services/Theme.h"
#include "Services/ThemeColor.h"

namespace {

// Keeps the references of one kind, in their order. Callers compare the sizes to learn whether all
// were of that kind: two tags among three references give 2, not 3.
template <typename Kind>
std::vector<std::shared_ptr<const Kind>>
referencesOfKind(const std::vector<std::shared_ptr<const Reference>>& references) {
    std::vector<std::shared_ptr<const Kind>> result;
    for (const auto& reference : references)
        if (auto kind = std::dynamic_pointer_cast<const Kind>(reference))
            result.push_back(std::move(kind));
    return result;
}

void setTint(QAbstractButton* button, bool tinted) {
    if (!button)
        return;
    if (button->isCheckable())
        button->setChecked(tinted);
    QPalette palette = button->palette();
    // The untinted colour comes from the default palette, because the button's own palette may
    // still hold the accent colour of an earlier call.
    palette.setColor(QPalette::ButtonText,
                     tinted ? ThemeColor::platform(ThemeColor::PlatformColor::controlAccent).resolve(button)
                            : QPalette().color(QPalette::ButtonText));
    button->setPalette(palette);
    button->setProperty("tinted", tinted);
}

} // namespace

SidebarSelection::SidebarSelection(SidebarOutline& sidebar)
    : rows_(sidebar)
    , outlineView_(rows_.outlineView()) {
    // The handlers capture this, so the object must stay alive and in place for as long as the
    // view can call them.
    outlineView_.onKeyDown = [this](QKeyEvent& event) { return keyDown(event); };
    outlineView_.onMouseDown = [this](int row, const QMouseEvent& event) { mouseDown(row, event); };
    outlineView_.onDoubleClick = [this](int row) { doubleClick(row); };
}

void SidebarSelection::selectTab(bool search) {
    // Page 0 holds the branches and page 1 the search. Both buttons are tinted afterwards, so they
    // also follow a switch made from code.
    if (tabView)
        tabView->setCurrentIndex(search ? 1 : 0);
    setTint(branchesRadioButton, !search);
    setTint(searchRadioButton, search);
    // The focus is set after the page switch, since a field on a hidden page cannot take it at
    // once.
    if (search && searchField)
        searchField->setFocus(Qt::OtherFocusReason);
}

void SidebarSelection::tabHeaderButtonClicked(const QObject* sender) {
    // The sender is checked for null first, because a missing button is null too and would
    // otherwise match it.
    if (sender && sender == branchesRadioButton.data())
        selectTab(false);
    else if (sender && sender == searchRadioButton.data())
        selectTab(true);
}

// Several items are revealed together only if all are references. In any other selection the first
// item alone decides: a stash or a worktree is revealed, while a branch followed by a stash does
// nothing.
void SidebarSelection::revealInRevisionList(const std::vector<SidebarItemPtr>& items) {
    const auto controller = repositoryController.lock();
    if (items.empty() || !controller)
        return;
    const bool allReferences = std::all_of(items.begin(), items.end(), [](const SidebarItemPtr& item) {
        return dynamic_cast<const RefSidebarItem*>(item.get()) != nullptr;
    });
    const auto showList = [this] {
        if (actions.showRevisionList)
            actions.showRevisionList();
    };
    const auto selectCommits = [this](std::vector<OidHandle> commits) {
        if (actions.selectCommits)
            actions.selectCommits(commits);
    };
    if (allReferences) {
        std::vector<OidHandle> commits;
        // The static cast relies on the allReferences check.
        for (const SidebarItemPtr& item : items)
            commits.push_back(static_cast<const RefSidebarItem&>(*item).reference()->oidHandle());
        showList();
        selectCommits(std::move(commits));
        return;
    }
    const SidebarItem* first = items.front().get();
    if (const auto* stashItem = dynamic_cast<const StashSidebarItem*>(first)) {
        // The store is remembered across showList(), whose callback may lead the controller to
        // another one. The row is looked up only if the store is still the same; otherwise the
        // stash is selected by its sha.
        const std::shared_ptr<CommitStore> store = controller->commitStore();
        if (!store)
            return;
        showList();
        const StashRevision& stash = *stashItem->stash();
        if (controller->commitStore() == store) {
            // Without a row, because the lookup is not set or finds none, selectRow still gets the
            // sha.
            const std::optional<int> row =
                actions.commitListRow ? actions.commitListRow(stash.oidHandle()) : std::nullopt;
            if (actions.selectRow)
                actions.selectRow(row, stash.sha());
        } else if (actions.selectRevision) {
            actions.selectRevision(stash.sha());
        }
        return;
    }
    const Worktree* worktree = nullptr;
    if (const auto* item = dynamic_cast<const WorktreeSidebarItem*>(first))
        worktree = &item->worktree();
    else if (const auto* main = dynamic_cast<const MainWorktreeSidebarItem*>(first))
        worktree = &main->worktree();
    if (!worktree || !controller->commitStore() || !controller->repositoryData())
        return;
    // The head is a full reference name or a commit id.
    std::optional<OidHandle> commit;
    // Full names are tried first: "refs/heads/main" matches a reference here, while a plain commit
    // id matches none and is parsed as a sha below.
    for (const auto& reference : controller->repositoryData()->references()->items())
        if (reference->fullReference() == worktree->headString())
            commit = reference->oidHandle();
    if (!commit)
        if (const std::optional<Sha> sha = Sha::fromHexString(worktree->headString()))
            commit = controller->commitStore()->oidHandle(*sha);
    // A head that resolves to no commit ends here, before the revision list is brought up.
    if (!commit)
        return;
    showList();
    selectCommits({*commit});
}

void SidebarSelection::mouseDown(int row, const QMouseEvent& event) {
    if (rows_.sidebar().outlineViewSelectionChangingInProgress)
        return;
    // With rows 2, 3 and 4 selected, a plain click on row 3 reveals that item alone, while a click
    // with Shift or Control reveals whatever is selected.
    const QList<int> selected = outlineView_.selectedRowIndexes();
    const bool extending = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // A plain click inside a multiple selection shows only the clicked item.
    const std::vector<SidebarItemPtr> shown =
        selected.contains(row) && !extending ? itemsAt({row}) : itemsAt(selected);
    if (!shown.empty())
        revealInRevisionList(shown);
}

void SidebarSelection::selectCurrentBranch() {
    const auto controller = repositoryController.lock();
    const FolderSidebarItemPtr branches = rows_.sidebar().groupItem(SidebarGroup::branches);
    if (!branches)
        return;
    // The group is opened before the active branch is looked up, so it ends up open even when
    // there is none.
    if (!rows_.isItemExpanded(*branches))
        rows_.expandItem(*branches);
    const auto& data = controller ? controller->repositoryData() : nullptr;
    const auto& active = data ? data->references()->activeBranch() : nullptr;
    if (!active)
        return;
    FolderSidebarItemPtr folder = branches;
    // Walks down the tree by the parts of the branch name. For "feature/login", "feature" finds a
    // folder, which is expanded and entered, and "login" then finds the reference row to select.
    for (const QString& part : active->name().split(QLatin1Char('/'))) {
        const auto& children = folder->children();
        const auto found = std::find_if(children.begin(), children.end(), [&](const SidebarItemPtr& child) {
            return child->title().compare(part, Qt::CaseInsensitive) == 0;
        });
        // A part that matches no child is skipped, and the next part is looked for in the same
        // folder.
        if (found == children.end())
            continue;
        if (auto child = std::dynamic_pointer_cast<FolderSidebarItem>(*found)) {
            // Must come before the row lookup further down, as an item inside a collapsed folder
            // has no visible row.
            rows_.expandItem(*child);
            folder = std::move(child);
            continue;
        }
        if (dynamic_cast<const RefSidebarItem*>(found->get())) {
            if (const std::optional<int> row = rows_.rowForItem(**found)) {
                selectRows({*row});
                outlineView_.scrollTo(itemAtRow(outlineView_, *row));
            }
            return;
        }
    }
}

// Gathers the stale branches depth first, so the result follows the order of the tree. A folder is
// searched but not tested itself.
std::vector<std::shared_ptr<RefSidebarItem>>
SidebarSelection::staleLocalBranchItems(const FolderSidebarItem& folder) {
    std::vector<std::shared_ptr<RefSidebarItem>> stale;
    for (const SidebarItemPtr& child : folder.children()) {
        if (const auto* subfolder = dynamic_cast<const FolderSidebarItem*>(child.get())) {
            for (auto& item : staleLocalBranchItems(*subfolder))
                stale.push_back(std::move(item));
            continue;
        }
        auto item = std::dynamic_pointer_cast<RefSidebarItem>(child);
        const auto* branch = item ? dynamic_cast<const LocalBranch*>(item->reference().get()) : nullptr;
        // A branch counts only with an upstream under refs/remotes/ and a known status whose
        // behind value is -1. One without an upstream, without a status, or following another
        // local branch is left out.
        if (branch && branch->upstreamFullReference() &&
            branch->upstreamFullReference()->contains(QStringLiteral("refs/remotes/")) &&
            item->upstreamStatus() && item->upstreamStatus()->behind == -1)
            stale.push_back(std::move(item));
    }
    return stale;
}

void SidebarSelection::selectStaleLocalBranches() {
    // The old selection goes first, so nothing stays selected when no stale branch is found.
    clearSelection();
    const FolderSidebarItemPtr branches = rows_.sidebar().groupItem(SidebarGroup::branches);
    if (!branches)
        return;
    const auto stale = staleLocalBranchItems(*branches);
    if (stale.empty())
        return;
    for (const auto& item : stale) {
        // The chain runs from the item's folder up to the root row, so the group itself is opened
        // too.
        std::vector<FolderSidebarItemPtr> ancestors;
        for (auto parent = item->parent(); parent; parent = parent->parent())
            ancestors.push_back(parent);
        // Outermost first, so that each folder is visible when it is expanded.
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
            if (!rows_.isItemExpanded(**it))
                rows_.expandItem(**it);
    }
    // Rows are read only after all the folders are open, because each expansion moves the rows
    // below it: an item at row 5 moves to row 8 when a folder above it opens with three children.
    QList<int> rows;
    for (const auto& item : stale)
        if (const std::optional<int> row = rows_.rowForItem(*item))
            rows.push_back(*row);
    if (rows.isEmpty())
        return;
    selectRows(rows);
    outlineView_.scrollTo(itemAtRow(outlineView_, rows.front()));
}

bool SidebarSelection::keyDown(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace)
        return deleteSelectedItems();
    // On macOS Qt reports the Command key as ControlModifier, so this covers Command-C as well.
    if (event.key() == Qt::Key_C && (event.modifiers() & Qt::ControlModifier))
        return copySelectedItems();
    return false;
}

// Removes a selection of one kind and returns whether the key was used. It returns true even when
// the matching action is not set, and false when the selection is refused.
bool SidebarSelection::deleteSelectedItems() {
    const std::vector<SidebarItemPtr> chosen = selectedItems();
    if (chosen.empty())
        return false;
    std::vector<std::shared_ptr<const StashRevision>> stashes;
    std::vector<std::shared_ptr<const Reference>> references;
    for (const SidebarItemPtr& item : chosen) {
        if (const auto* stash = dynamic_cast<const StashSidebarItem*>(item.get()))
            stashes.push_back(stash->stash());
        else if (const auto* reference = dynamic_cast<const RefSidebarItem*>(item.get()))
            references.push_back(reference->reference());
    }
    // Equal sizes mean that every chosen item is a stash; the empty selection, where 0 would equal
    // 0, has already returned.
    if (stashes.size() == chosen.size()) {
        if (actions.removeStashes)
            actions.removeStashes(stashes);
        return true;
    }
    // Needed for the size comparisons below: with no references, the empty list of local branches
    // would match and be handed to removeLocalBranches.
    if (references.empty())
        return false;
    // The sizes are compared with the references, not with all chosen items, so other rows
    // selected alongside are left alone: two tags and a stash remove the two tags. A mix of
    // reference kinds matches no case and removes nothing.
    const auto local = referencesOfKind<LocalBranch>(references);
    const auto remote = referencesOfKind<RemoteBranch>(references);
    const auto tags = referencesOfKind<Tag>(references);
    if (local.size() == references.size()) {
        const auto controller = repositoryController.lock();
        const auto& data = controller ? controller->repositoryData() : nullptr;
        // Finding the active branch among the chosen ones refuses the whole deletion, not just
        // that branch. Without a controller or its data there is no active branch to compare with.
        const auto& active = data ? data->references()->activeBranch() : nullptr;
        // The checked-out branch cannot be deleted.
        if (active &&
            std::any_of(local.begin(), local.end(), [&](const auto& branch) { return *branch == *active; }))
            return false;
        if (actions.removeLocalBranches)
            actions.removeLocalBranches(local);
        return true;
    }
    if (remote.size() == references.size()) {
        if (actions.removeRemoteBranches)
            actions.removeRemoteBranches(remote);
        return true;
    }
    if (tags.size() == references.size()) {
        if (actions.removeTags)
            actions.removeTags(tags);
        return true;
    }
    return false;
}

// Copies the names of the selected references, one per line, and passes over other items. Without
// any reference the clipboard keeps its content.
bool SidebarSelection::copySelectedItems() {
    QStringList names;
    for (const SidebarItemPtr& item : selectedItems())
        if (const auto* reference = dynamic_cast<const RefSidebarItem*>(item.get()))
            names.push_back(reference->reference()->name());
    if (names.isEmpty())
        return false;
    copyToPasteboard(names.join(QLatin1Char('\n')));
    return true;
}

void SidebarSelection::clearSelection() {
    if (!outlineView_.selectionModel())
        return;
    // The selection model emits its signals inside the call, so the flag must be set around it for
    // their receivers to see it. It is set to false afterwards, not to its former value, so these
    // brackets must not be nested.
    bool& changing = rows_.sidebar().outlineViewSelectionChangingInProgress;
    changing = true;
    outlineView_.selectionModel()->clearSelection();
    changing = false;
}

void SidebarSelection::doubleClick(int row) {
    // This shared pointer keeps the item, and the references taken from it below, alive even if an
    // action rebuilds the tree.
    const SidebarItemPtr item = rows_.itemAtRow(row);
    if (!item)
        return;
    if (const auto* refItem = dynamic_cast<const RefSidebarItem*>(item.get())) {
        const std::shared_ptr<const Reference>& reference = refItem->reference();
        if (const auto* local = dynamic_cast<const LocalBranch*>(reference.get())) {
            if (actions.checkoutBranch)
                actions.checkoutBranch(*local);
        } else if (const auto* remote = dynamic_cast<const RemoteBranch*>(reference.get())) {
            if (actions.trackRemoteBranch)
                actions.trackRemoteBranch(*remote);
        } else if (dynamic_cast<const Tag*>(reference.get())) {
            // The sheet needs the sha, which the commit store makes from the reference's handle;
            // without a store nothing opens. The sheet host is optional and passed as null when
            // not set.
            const auto controller = repositoryController.lock();
            if (controller && controller->commitStore() && actions.showCheckoutRevisionSheet)
                actions.showCheckoutRevisionSheet(actions.sheetHost ? actions.sheetHost() : nullptr,
                                                  reference,
                                                  controller->commitStore()->sha(reference->oidHandle()));
        }
        // A reference never reaches the cases below. Items that match none of them, such as
        // folders, do nothing on a double click.
        return;
    }
    if (const auto* stash = dynamic_cast<const StashSidebarItem*>(item.get())) {
        const auto controller = repositoryController.lock();
        if (controller && controller->gitModule() && actions.applyStash)
            actions.applyStash(*stash->stash());
    } else if (const auto* submodule = dynamic_cast<const SubmoduleSidebarItem*>(item.get())) {
        if (actions.openSubmodule)
            actions.openSubmodule(submodule->submodule());
    } else if (const auto* worktree = dynamic_cast<const WorktreeSidebarItem*>(item.get())) {
        if (actions.openWorktree)
            actions.openWorktree(worktree->worktree());
    } else if (const auto* main = dynamic_cast<const MainWorktreeSidebarItem*>(item.get())) {
        if (actions.openWorktree)
            actions.openWorktree(main->worktree());
    }
}

// Rows that show no item are dropped, so the result can be shorter than the list of rows and even
// empty.
std::vector<SidebarItemPtr> SidebarSelection::itemsAt(const QList<int>& rows) const {
    std::vector<SidebarItemPtr> result;
    for (const int row : rows)
        if (SidebarItemPtr item = rows_.itemAtRow(row))
            result.push_back(std::move(item));
    return result;
}

std::vector<SidebarItemPtr> SidebarSelection::selectedItems() const {
    return itemsAt(outlineView_.selectedRowIndexes());
}

void SidebarSelection::selectRows(const QList<int>& rows) {
    QItemSelectionModel* selection = outlineView_.selectionModel();
    if (!selection)
        return;
    // The rows are gathered first and applied in one call, which replaces the old selection
    // without an empty or partial one being signalled in between.
    QItemSelection wanted;
    for (const int row : rows) {
        const QModelIndex index = itemAtRow(outlineView_, row);
        // Each row is its own range, because a range lies under a single parent and the rows may
        // belong to different folders.
        wanted.select(index, index);
    }
    bool& changing = rows_.sidebar().outlineViewSelectionChangingInProgress;
    changing = true;
    selection->select(wanted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    changing = false;
}

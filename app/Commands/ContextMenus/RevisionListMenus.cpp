// The commit list's context menus (a graph point's collapse menu, the stash-row menu and the commit menu
// with the submenus of the references on a commit), and the opening of both the commit list's and the
// sidebar's menus on a right click.

#include <algorithm>

#include <QMenu>
#include <QPointer>

#include "Commands/BranchReferenceSheetCommands.h"
#include "Commands/CheckoutBranch.h"
#include "Commands/CheckoutRevision.h"
#include "Commands/ClipboardCommands.h"
#include "Commands/ContextMenus/ContextMenuItems.h"
#include "Commands/GitFlowCommands.h"
#include "Commands/HistoryCommands.h"
#include "Commands/PatchCommands.h"
#include "Commands/RebaseInteractiveCommands.h"
#include "Commands/RemoteSheetCommands.h"
#include "Commands/RepositoryMenuCommands.h"
#include "Commands/ShowRevisionInSeparateWindow.h"
#include "Commands/ShowTagDetails.h"
#include "Commands/StashCommands.h"
#include "Commands/WorktreeCommands.h"
#include "Controllers/Repository/RevisionTableKeys.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Git/Commands/Rebase/RebaseQuickActionPlan.h"
#include "Models/CollapseState.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryStashes.h"
#include "Models/RepositoryStatus.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/RevisionDiffTarget.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"

namespace ContextMenus {

namespace {

// Shown beside the Delete entry of a branch or tag submenu. branchItems and tagItems use an empty
// QKeySequence instead when the key would act on another reference of the same row.
const QKeySequence deleteKeyOfRow(Qt::Key_Delete);

// The handler captures its own copy of the revisions because it runs only when the entry is
// chosen, long after the function that built the menu has returned. The same rule holds for the
// handlers below: they capture values or shared pointers and receive the TabViews as an argument
// instead of holding on to it.
MenuEntry copyShaEntry(const MenuContext& context, std::vector<Revision> revisions) {
    return entry(
        context, QStringLiteral("Copy Commit SHA"),
        [revisions](TabViews&) { CopyRevisionSha::shared().execute(revisions); }, menuKey("Ctrl+C"));
}

MenuEntry copyInfoEntry(const MenuContext& context, std::vector<Revision> revisions) {
    MenuEntry item = entry(
        context, QStringLiteral("Copy Commit Info"),
        [revisions](TabViews&) { CopyRevisionInfo::shared().execute(revisions); }, menuKey("Ctrl+Alt+C"));
    // Every caller pushes this entry directly after the one from copyShaEntry, whose shortcut is
    // the same without Alt. Keep the two adjacent when rearranging a menu.
    item.alternate = true;
    return item;
}

// The local group of a branch submenu (checkout or its worktree, fast-forward, pull, push, pull requests).
void localBranchItems(const MenuContext& context, MenuModel& model,
                      const std::shared_ptr<const LocalBranch>& branch) {
    const RepositoryData& data = *context.data;
    const std::optional<Worktree> worktree = worktreeOf(context, *branch);
    if (!branch->isActive()) {
        // A branch that has a worktree gets no Checkout entry, since Git refuses by default to
        // check out a branch that is already checked out in another worktree. A linked worktree is
        // offered for opening instead. For the primary worktree neither entry appears, and no
        // separator is added either.
        if (worktree) {
            if (!worktree->isPrimary()) {
                model.push_back(
                    entry(context,
                          QStringLiteral("Open '") + lastPathComponent(worktree->path()) +
                              QStringLiteral("' Worktree"),
                          [w = *worktree](TabViews& c) { WorktreeCommands::openWorktrees(c, {w}); }));
                model.push_back(MenuEntry::separator());
            }
        } else {
            model.push_back(entry(context, QStringLiteral("Checkout\u2026"), [branch](TabViews& c) {
                CheckoutBranch::shared().checkout(c, c.windowSheetHost(), branch);
            }));
            // Nested in the branch without a worktree, so this needs both conditions: the branch
            // has no worktree yet, and the context shows worktrees.
            if (context.worktreesVisible)
                model.push_back(
                    entry(context, QStringLiteral("Checkout as Worktree\u2026"), [branch](TabViews& c) {
                        BranchReferenceSheetCommands::showCheckoutBranchAsWorktreeSheet(
                            c, c.windowSheetHost(), branch);
                    }));
            model.push_back(MenuEntry::separator());
        }
    }
    const std::shared_ptr<const RemoteBranch> upstream = upstreamOf(data, *branch);
    const int inFront = inFrontOfUpstream(data, *branch);
    if (upstream) {
        // Fast-forward is offered for every local branch with an upstream, checked out or not.
        // Pull is added only for the active branch, because a pull integrates into whatever is
        // checked out.
        model.push_back(fastForwardEntry(context, branch, *upstream));
        if (branch->isActive())
            appendPullItems(context, model, QStringLiteral("Pull '") + upstream->name() + QStringLiteral("'"),
                            upstream);
    }
    append(model, pushItems(context, branch));
    append(model, pullRequestItems(context, branch, upstream, inFront));
}

// deleteKeyShown: whether the row's Delete key removes this reference (the key is shown only there).
MenuModel branchItems(const MenuContext& context, const std::shared_ptr<const Branch>& reference,
                      bool isAheadOfActive, bool deleteKeyShown) {
    const QKeySequence deleteKey = deleteKeyShown ? deleteKeyOfRow : QKeySequence();
    MenuModel model;
    const RepositoryReferences& references = *context.data->references();
    const std::shared_ptr<const LocalBranch>& active = references.activeBranch();
    auto local = std::dynamic_pointer_cast<const LocalBranch>(reference);
    if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(reference)) {
        // A remote branch has no worktree of its own, so the lookup goes through the local branch
        // that references.localBranch finds for it. Without such a local branch the worktree stays
        // empty and both checkout entries can appear.
        const auto tracking = references.localBranch(*remote);
        const std::optional<Worktree> worktree = tracking ? worktreeOf(context, *tracking) : std::nullopt;
        if (worktree && !worktree->isPrimary()) {
            model.push_back(entry(context,
                                  QStringLiteral("Open '") + lastPathComponent(worktree->path()) +
                                      QStringLiteral("' Worktree"),
                                  [w = *worktree](TabViews& c) { WorktreeCommands::openWorktrees(c, {w}); }));
        } else {
            model.push_back(entry(context, QStringLiteral("Checkout\u2026"), [remote](TabViews& c) {
                CheckoutBranch::shared().checkout(c, c.windowSheetHost(), remote);
            }));
            // If the matching local branch sits in the primary worktree, execution still reaches
            // this point: the plain Checkout stays, but the worktree variant is left out because
            // the branch already has a worktree.
            if (context.worktreesVisible && !worktree)
                model.push_back(
                    entry(context, QStringLiteral("Checkout as Worktree\u2026"), [remote](TabViews& c) {
                        BranchReferenceSheetCommands::showCheckoutRemoteBranchAsWorktreeSheet(
                            c, c.windowSheetHost(), remote);
                    }));
        }
        append(model, pullRequestItem(context, remote));
    } else if (local) {
        localBranchItems(context, model, local);
    }
    // Merge needs an active branch, a different commit and isAheadOfActive, which the caller works
    // out once for the whole row. A reference on the active branch's own commit therefore gets no
    // merge entry at all, whereas tagItems shows a disabled one in that case.
    if (active && active->oidHandle() != reference->oidHandle() && isAheadOfActive) {
        model.push_back(MenuEntry::separator());
        // Although active is a reference to the pointer held by the references object, capturing
        // it by copy copies the shared pointer. The branch thus outlives a reload of the
        // repository data while the menu is open.
        model.push_back(entry(context,
                              QStringLiteral("Merge into '") + active->name() + QStringLiteral("'\u2026"),
                              [reference, active](TabViews& c) {
                                  Merge::shared().execute(c, c.windowSheetHost(), reference, active);
                              }));
    }
    model.push_back(MenuEntry::separator());
    if (local) {
        model.push_back(entry(context, QStringLiteral("Rename\u2026"), [local](TabViews& c) {
            BranchReferenceSheetCommands::showRenameLocalBranchSheet(c, c.windowSheetHost(), local);
        }));
        // The active branch gets no Delete entry, as Git refuses to delete the branch that is
        // checked out.
        if (!local->isActive())
            model.push_back(entry(
                context, QStringLiteral("Delete\u2026"),
                [local](TabViews& c) {
                    BranchReferenceSheetCommands::showRemoveLocalBranchSheet(c, c.windowSheetHost(), {local});
                },
                deleteKey));
    } else if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(reference)) {
        model.push_back(entry(
            context, QStringLiteral("Delete\u2026"),
            [remote](TabViews& c) {
                // The data is fetched again when the entry is chosen, so the sheet receives the
                // local branches of that moment and not those from when the menu was built.
                // Without data the choice does nothing.
                const auto data = c.repositoryData();
                if (data)
                    RemoteSheetCommands::showRemoveRemoteBranchSheet(c, c.windowSheetHost(), {remote},
                                                                     data->references()->localBranches());
            },
            deleteKey));
    }
    append(model, aiItems(context, reference));
    model.push_back(MenuEntry::separator());
    const std::vector<std::shared_ptr<const Reference>> one{reference};
    // Built with MenuEntry::item and not with entry, because copying a name needs only the
    // captured reference and no tab.
    model.push_back(MenuEntry::item(
        QStringLiteral("Copy Branch Name"), [one] { CopyReferenceName::shared().execute(one); },
        menuKey("Ctrl+C")));
    append(model, customCommandItems(context, reference));
    return model;
}

// Builds the contents of one tag's submenu; referenceSubmenu later puts the name header on top.
// The merge group, with its separator, exists only while there is an active branch, so the
// separators around it never double up.
MenuModel tagItems(const MenuContext& context, const std::shared_ptr<const Tag>& tag, bool deleteKeyShown) {
    const QKeySequence deleteKey = deleteKeyShown ? deleteKeyOfRow : QKeySequence();
    MenuModel model;
    model.push_back(entry(context, QStringLiteral("Show Tag Details\u2026"),
                          [tag](TabViews& c) { ShowTagDetails::shared().run(c, tag); }));
    model.push_back(MenuEntry::separator());
    append(model, pushItems(context, tag));
    model.push_back(MenuEntry::separator());
    if (const auto& active = context.data->references()->activeBranch()) {
        const QString title = QStringLiteral("Merge into '") + active->name() + QStringLiteral("'\u2026");
        // A tag on the active branch's own commit leaves nothing to merge, so the same title is
        // added as a disabled entry. Both cases share one title string, which keeps the row's
        // wording identical.
        if (tag->oidHandle() != active->oidHandle())
            model.push_back(entry(context, title, [tag, active](TabViews& c) {
                Merge::shared().execute(c, c.windowSheetHost(), tag, active);
            }));
        else
            model.push_back(MenuEntry::off(title));
        model.push_back(MenuEntry::separator());
    }
    model.push_back(entry(
        context, QStringLiteral("Delete\u2026"),
        [tag](TabViews& c) {
            BranchReferenceSheetCommands::showRemoveTagSheet(c, c.windowSheetHost(), {tag});
        },
        deleteKey));
    model.push_back(MenuEntry::separator());
    const std::vector<std::shared_ptr<const Reference>> one{tag};
    model.push_back(MenuEntry::item(
        QStringLiteral("Copy Tag Name"), [one] { CopyReferenceName::shared().execute(one); },
        menuKey("Ctrl+C")));
    append(model, customCommandItems(context, tag));
    return model;
}

// Wraps ready-made items in a submenu titled with the reference's name. Its first row repeats the
// name as a disabled header, followed by the reference's actions entry and a separator, so callers
// should not start their items with a separator.
MenuEntry referenceSubmenu(const MenuContext& context, const std::shared_ptr<const Reference>& reference,
                           MenuModel items) {
    MenuModel submenu{MenuEntry::off(reference->name()), referenceActionsEntry(context, reference),
                      MenuEntry::separator()};
    append(submenu, std::move(items));
    return MenuEntry::menu(reference->name(), std::move(submenu));
}

} // namespace

// Makes one submenu for each branch among the references and skips tags, which tagSubmenus
// handles. Unlike tagSubmenus it also requires the Git module and the commit store in the context;
// if one is missing the result is an empty model, which callers can append without a check.
MenuModel branchSubmenus(const MenuContext& context,
                         const std::vector<std::shared_ptr<const Reference>>& references,
                         bool isAheadOfActive) {
    MenuModel model;
    if (!context.data || !context.gitModule || !context.commitStore)
        return model;
    // The row's Delete key can act on only one reference, and RemoveReference::removed picks it
    // from the list. The submenu whose pointer equals the pick shows the key. Pass the same full
    // list here and to tagSubmenus, as commitMenu does: with separate lists for branches and tags,
    // each call could pick its own and two submenus would show the key.
    const std::shared_ptr<const Reference> deleted = RemoveReference::removed(references);
    for (const auto& reference : references)
        if (auto branch = std::dynamic_pointer_cast<const Branch>(reference))
            model.push_back(referenceSubmenu(
                context, branch, branchItems(context, branch, isAheadOfActive, reference == deleted)));
    return model;
}

MenuModel tagSubmenus(const MenuContext& context,
                      const std::vector<std::shared_ptr<const Reference>>& references) {
    MenuModel model;
    if (!context.data)
        return model;
    const std::shared_ptr<const Reference> deleted = RemoveReference::removed(references);
    for (const auto& reference : references)
        if (auto tag = std::dynamic_pointer_cast<const Tag>(reference))
            model.push_back(referenceSubmenu(context, tag, tagItems(context, tag, reference == deleted)));
    return model;
}

namespace {

Revision revisionOf(const DecoratedRevision& row, const CommitStore& store) {
    // If the row cannot produce a full revision, the fallback still carries the right SHA, looked
    // up in the store by handle, but an empty header. Actions that need only the SHA keep working,
    // while copied info would lack the header's text.
    if (std::optional<Revision> made = row.makeRevision(store))
        return *made;
    return Revision(store.sha(row.oidHandle()), row.oidHandle(), RevisionHeader{});
}

// Flattens the visible graph into handle and parent lists, the form in which the rebase command
// searches history. Stash rows are skipped so that only commits of the history take part. It walks
// every row of the graph, so the cost grows with the list's length.
std::vector<RebaseInteractiveCommands::CommitRow> commitRows(const RevisionVisualGraph& graph) {
    std::vector<RebaseInteractiveCommands::CommitRow> rows;
    for (int64_t row = 0; row < graph.rowCount(); ++row) {
        if (graph.isStash(row))
            continue;
        RebaseInteractiveCommands::CommitRow commit;
        commit.handle = graph.oidHandle(row);
        for (OidHandle parent : graph.parentHandles(row))
            commit.parents.push_back(parent);
        rows.push_back(std::move(commit));
    }
    return rows;
}

// The interactive-rebase items of the commits, through the rebase command's own menu.
MenuModel interactiveRebaseItems(const MenuContext& context, const RevisionVisualGraph& graph,
                                 const std::vector<DecoratedRevision>& rows, const std::vector<Sha>& shas) {
    const auto& active = context.data->references()->activeBranch();
    // The quick actions rewrite the active branch, so without one there is nothing to offer. The
    // empty model adds nothing when the caller appends it.
    if (!active)
        return {};
    // This QMenu is never shown here. It only collects what addMenuItems puts in, and entriesOf
    // turns that into menu entries. It has no Qt parent, so the shared pointer is its owner and is
    // passed on whole instead of as a plain reference.
    auto menu = std::make_shared<QMenu>();
    // The tab is held weakly and locked when an action is chosen. If it has been closed by then,
    // the choice does nothing.
    const RebaseInteractiveCommands::Chosen chosen = [tab = context.tab, active,
                                                      shas](RebaseQuickAction action) {
        if (const auto c = tab.lock())
            RebaseInteractiveCommands::runQuickAction(*c, c->windowSheetHost(), *active, action, shas);
    };
    const std::vector<RebaseInteractiveCommands::CommitRow> commits = commitRows(graph);
    if (rows.size() == 1) {
        const DecoratedRevision& row = rows.front();
        RebaseInteractiveCommands::OneCommit one;
        one.branchName = active->name();
        one.isReachable = row.isReachable();
        one.isHead = row.isHead();
        // False for a root commit, which has no parent for a rebase to start from.
        one.hasParent = !graph.parentHandles(row.row()).empty();
        // The whole graph is passed and not just the chosen row, because the answer depends on the
        // commits between the active branch's tip and this row.
        one.hasMergeCommits =
            RebaseInteractiveCommands::hasMergeCommits(active->oidHandle(), row.oidHandle(), commits);
        RebaseInteractiveCommands::addMenuItems(*menu, one, chosen);
    } else {
        // With several rows the command is told two things: whether the current branch reaches all
        // of them, and whether they form a linear chain. The chain is built from the selected rows
        // alone, in selection order. For example, C with parent B followed by B with parent A
        // gives two links: C to B and B to A.
        bool allReachable = true;
        std::vector<RebaseInteractiveCommands::CommitRow> chain;
        for (const DecoratedRevision& row : rows) {
            allReachable = allReachable && row.isReachable();
            RebaseInteractiveCommands::CommitRow commit;
            commit.handle = row.oidHandle();
            for (OidHandle parent : graph.parentHandles(row.row()))
                commit.parents.push_back(parent);
            chain.push_back(std::move(commit));
        }
        RebaseInteractiveCommands::addMenuItems(*menu, allReachable,
                                                RebaseInteractiveCommands::isLinearChain(chain), chosen);
    }
    return entriesOf(menu);
}

// Builds the menu for a click on a graph point. One toggle handler serves both Expand and
// Collapse; only the label and the arrow key depend on the present state. The handler keeps the
// commit's handle and not its row number, since collapsing or reloading moves rows.
MenuModel graphPointMenu(const MenuContext& context, const RevisionVisualGraph& graph, int64_t row) {
    const OidHandle handle = graph.oidHandle(row);
    const bool collapsed = graph.isCollapsed(row);
    auto toggle = [handle](TabViews& c) {
        const auto data = c.repositoryData();
        if (!data || !data->collapseState())
            return;
        // A collapse state is a mode for all points plus the set of handles that depart from it,
        // so toggling means removing the handle if present and adding it otherwise. With {A}
        // stored, toggling A gives {} and toggling B gives {A, B}. The current state is copied and
        // replaced, never changed in place.
        std::unordered_set<OidHandle> toggled = data->collapseState()->toggledHandles();
        if (!toggled.erase(handle))
            toggled.insert(handle);
        c.updateCollapseState(
            std::make_shared<const CollapseState>(data->collapseState()->collapseAllMode(), toggled));
    };
    // Makes the handler for Expand All and Collapse All. It sets the mode and clears the set of
    // exceptions; if old handles were kept, those points would end up opposite to what was asked.
    auto all = [](bool mode) {
        return [mode](TabViews& c) {
            if (c.repositoryData())
                c.updateCollapseState(
                    std::make_shared<const CollapseState>(mode, std::unordered_set<OidHandle>{}));
        };
    };
    MenuModel model;
    model.push_back(collapsed
                        ? entry(context, QStringLiteral("Expand"), toggle, QKeySequence(Qt::Key_Right))
                        : entry(context, QStringLiteral("Collapse"), toggle, QKeySequence(Qt::Key_Left)));
    model.push_back(MenuEntry::separator());
    model.push_back(entry(context, QStringLiteral("Expand All"), all(false)));
    model.push_back(entry(context, QStringLiteral("Collapse All"), all(true)));
    return model;
}

MenuModel stashRowMenu(const MenuContext& context, const RevisionVisualGraph& graph,
                       const std::vector<DecoratedRevision>& rows) {
    std::vector<std::shared_ptr<const StashRevision>> stashes;
    std::vector<Revision> revisions;
    for (const DecoratedRevision& row : rows) {
        // A row number leads to the stash in two steps: the visible item at that row, then that
        // item's index into the graph's stash list. The row must lie within the graph, which
        // revisionListMenu has already checked.
        const RevisionStorage::Handle item = graph.visibleItems()[static_cast<size_t>(row.row())];
        // Rows that are not stashes, or whose index lies past the end of the stash list, are
        // skipped. With 3 stashes, index 2 is accepted and index 3 is not. If nothing remains, the
        // empty model means no menu opens.
        if (!item.isStash() || !graph.stashes() || item.index() >= graph.stashes()->items().size())
            continue;
        stashes.push_back(graph.stashes()->items()[item.index()]);
        // Each stash is also stored as a plain Revision, the type the copy entries take. The two
        // vectors grow together and stay in the same order.
        revisions.push_back(*stashes.back());
    }
    MenuModel model;
    if (stashes.empty())
        return model;
    // Comparing to local changes takes exactly one revision, so the entry appears only for a
    // single stash.
    if (stashes.size() == 1) {
        append(model, stashMenu(context, stashes));
        model.push_back(MenuEntry::separator());
        model.push_back(entry(context, QStringLiteral("Compare to Local Changes"),
                              [sha = stashes.front()->sha()](TabViews& c) {
                                  CompareRevisionToWorkingDirectory::shared().execute(c, sha);
                              }));
    } else {
        append(model, stashMenu(context, stashes));
    }
    model.push_back(MenuEntry::separator());
    model.push_back(copyShaEntry(context, revisions));
    model.push_back(copyInfoEntry(context, revisions));
    return model;
}

MenuEntry openInNewWindow(const MenuContext& context, const std::vector<Revision>& revisions) {
    std::shared_ptr<const RevisionDiffTarget> target;
    // One revision opens by itself; otherwise the target is a range from the first to the last
    // revision in selection order. The list must not be empty, since front and back are read
    // without a check. commitMenu calls this with one or two revisions.
    if (revisions.size() == 1)
        target = std::make_shared<const RevisionDiffTarget::Revision>(revisions.front().sha());
    else
        target = std::make_shared<const RevisionDiffTarget::Range>(revisions.front().sha(),
                                                                   revisions.back().sha());
    return entry(context, QStringLiteral("Open in New Window"), [target](TabViews& c) {
        ShowRevisionInSeparateWindow::shared().execute(c, target, std::nullopt);
    });
}

MenuEntry saveAsPatch(const MenuContext& context, const std::vector<Revision>& revisions) {
    std::vector<std::shared_ptr<const Revision>> shared;
    for (const Revision& revision : revisions)
        shared.push_back(std::make_shared<const Revision>(revision));
    return entry(
        context,
        revisions.size() == 1 ? QStringLiteral("Save as Patch\u2026")
                              : QStringLiteral("Save Commit Range as Patch\u2026"),
        [shared](TabViews& c) { PatchCommands::showSaveAsPatchSheet(c, c.windowSheetHost(), shared); });
}

// The local branches on the rows, pushed together: selecting several branch tips in the list and pushing
// them is one atomic push, as from the sidebar.
void appendPushOfBranches(const MenuContext& context, MenuModel& model,
                          const std::vector<DecoratedRevision>& rows) {
    // A row can carry several local branches, so even a single row may contribute more than one.
    // Remote branches and tags fail the cast and are left out.
    std::vector<std::shared_ptr<const LocalBranch>> branches;
    for (const DecoratedRevision& row : rows)
        for (const DecoratedReference& decorated : row.references())
            if (auto local = std::dynamic_pointer_cast<const LocalBranch>(decorated.reference))
                branches.push_back(std::move(local));
    MenuModel push = pushBranchesItems(context, branches);
    // The items are built before the separator is added, so a selection that offers no joint push
    // leaves no stray separator in the menu.
    if (push.empty())
        return;
    model.push_back(MenuEntry::separator());
    append(model, std::move(push));
}

// The commit menu of rows; withHeaders are their commits with headers read, none when they could not be.
MenuModel commitMenu(const MenuContext& context, const RevisionVisualGraph& graph,
                     const std::vector<DecoratedRevision>& rows,
                     std::optional<std::vector<Revision>> withHeaders) {
    MenuModel model;
    if (!context.data || !context.commitStore)
        return model;
    std::vector<Revision> revisions;
    std::vector<Sha> shas;
    // Revisions, SHAs and rows are matched by index further down, so the loaded list is used only
    // if it has exactly one revision per row. Otherwise every row goes through revisionOf, which
    // keeps the order and the count at the price of possibly empty headers.
    if (withHeaders && withHeaders->size() == rows.size())
        revisions = std::move(*withHeaders);
    else
        for (const DecoratedRevision& row : rows)
            revisions.push_back(revisionOf(row, *context.commitStore));
    for (const Revision& revision : revisions)
        shas.push_back(revision.sha());
    const auto& active = context.data->references()->activeBranch();
    if (rows.size() >= 2) {
        if (context.detailsCollapsed && rows.size() == 2) {
            model.push_back(openInNewWindow(context, revisions));
            model.push_back(MenuEntry::separator());
        }
        append(model, interactiveRebaseItems(context, graph, rows, shas));
        // Stash rows selected beside commits are left out of the pick: a stash is no commit of the
        // history. The sheet picks a merge commit only alone, where it can ask which parent to follow.
        std::vector<Sha> picked;
        bool allHaveOneParent = true;
        for (size_t index = 0; index < rows.size(); ++index) {
            if (graph.isStash(rows[index].row()))
                continue;
            picked.push_back(shas[index]);
            // Exactly one parent is required, so a merge commit with two parents disables the
            // pick, and so does a root commit with none. If the rows are commit A, a stash and
            // commit B, picked takes the SHAs at indexes 0 and 2, and the stash's parents are not
            // looked at.
            allHaveOneParent = allHaveOneParent && graph.parentHandles(rows[index].row()).size() == 1;
        }
        const QString cherryPick = QStringLiteral("Cherry-pick\u2026");
        model.push_back(!picked.empty() && allHaveOneParent
                            ? entry(context, cherryPick,
                                    [picked](TabViews& c) {
                                        CherryPick::shared().execute(c, c.windowSheetHost(), picked);
                                    })
                            : MenuEntry::off(cherryPick));
        if (rows.size() == 2)
            model.push_back(saveAsPatch(context, revisions));
        appendPushOfBranches(context, model, rows);
        append(model, aiCommitItems(context, shas));
        model.push_back(MenuEntry::separator());
        model.push_back(copyShaEntry(context, revisions));
        model.push_back(copyInfoEntry(context, revisions));
        return model;
    }
    // From here on there is exactly one row, and it is a commit: revisionListMenu returns early
    // for an empty selection and sends a selection made up only of stashes to stashRowMenu.
    const DecoratedRevision& row = rows.front();
    const Revision& revision = revisions.front();
    const auto gitPoint = std::make_shared<const Revision>(revision);
    if (context.detailsCollapsed) {
        model.push_back(openInNewWindow(context, revisions));
        model.push_back(MenuEntry::separator());
    }
    std::vector<std::shared_ptr<const Reference>> references;
    for (const DecoratedReference& decorated : row.references())
        references.push_back(decorated.reference);
    if (!references.empty()) {
        // Counted, not read from the row's mark: a reference filter that leaves out the checked-out branch
        // marks every row reachable.
        const bool aheadOfActive = active && isAhead(context, revision.oidHandle(), active->oidHandle());
        append(model, branchSubmenus(context, references, aheadOfActive));
        append(model, tagSubmenus(context, references));
        appendPushOfBranches(context, model, rows);
        model.push_back(MenuEntry::separator());
    }
    // Added outside the check for references, as a branch or tag can be created on a bare commit
    // too.
    newBranchAndTag(context, model, gitPoint);
    append(model, gitFlowMenu(context, references));
    model.push_back(MenuEntry::separator());
    // A commit the current branch already contains has nothing to merge or rebase onto, unless the list
    // is narrowed to some references and the user looks at their history on purpose.
    const auto& filter = context.data->references()->filter();
    const bool offersMove = !row.isReachable() || (filter && !filter->filterReferences().isEmpty());
    if (active && offersMove) {
        std::shared_ptr<const Branch> branch;
        // The loop stops at the first branch on the row. Each tag passed on the way sets the
        // pointer back to null, so a row with only tags gets no merge entry here; merging a tag is
        // offered in the tag's own submenu.
        for (const auto& reference : references)
            if ((branch = std::dynamic_pointer_cast<const Branch>(reference)))
                break;
        if (branch)
            model.push_back(entry(context,
                                  QStringLiteral("Merge into '") + active->name() + QStringLiteral("'\u2026"),
                                  [active, branch](TabViews& c) {
                                      Merge::shared().execute(c, c.windowSheetHost(), branch, active);
                                  }));
        std::shared_ptr<const GitPoint> target = gitPoint;
        // The first reference, be it a branch or a tag, is preferred as the rebase target, and the
        // bare commit serves only when the row has none.
        if (!references.empty())
            target = references.front();
        model.push_back(entry(context,
                              QStringLiteral("Rebase '") + active->name() + QStringLiteral("' to Here\u2026"),
                              [active, target](TabViews& c) {
                                  // Checked when the entry is chosen: while the tab has no
                                  // repository status, the rebase does not start.
                                  if (c.repositoryStatus())
                                      Rebase::shared().execute(c, c.windowSheetHost(), active, target);
                              }));
    }
    append(model, interactiveRebaseItems(context, graph, rows, shas));
    // The row at HEAD gets no Reset entry, since the branch already points there. The separator
    // belongs to this group and goes with it. Without an active branch the title names HEAD
    // instead.
    if (!row.isHead()) {
        const QString name =
            active ? QStringLiteral("'") + active->name() + QStringLiteral("'") : QStringLiteral("HEAD");
        model.push_back(entry(context, QStringLiteral("Reset ") + name + QStringLiteral(" to Here\u2026"),
                              [sha = revision.sha()](TabViews& c) {
                                  ResetBranch::shared().execute(c, c.windowSheetHost(), sha);
                              }));
        model.push_back(MenuEntry::separator());
    }
    model.push_back(entry(context, QStringLiteral("Checkout Commit\u2026"), [gitPoint](TabViews& c) {
        CheckoutRevision::shared().execute(c, c.windowSheetHost(), gitPoint);
    }));
    model.push_back(entry(context, QStringLiteral("Cherry-pick Commit\u2026"), [shas](TabViews& c) {
        CherryPick::shared().execute(c, c.windowSheetHost(), shas);
    }));
    model.push_back(
        entry(context, QStringLiteral("Revert Commit\u2026"), [sha = revision.sha()](TabViews& c) {
            Revert::shared().execute(c, c.windowSheetHost(), sha);
        }));
    model.push_back(saveAsPatch(context, revisions));
    model.push_back(MenuEntry::separator());
    model.push_back(
        entry(context, QStringLiteral("Compare to Local Changes"), [sha = revision.sha()](TabViews& c) {
            CompareRevisionToWorkingDirectory::shared().execute(c, sha);
        }));
    model.push_back(MenuEntry::separator());
    MenuModel custom = revisionCustomCommandItems(context, revision.sha());
    // The custom commands bring their own separator, so having none configured does not leave two
    // separators in a row.
    if (!custom.empty()) {
        append(model, std::move(custom));
        model.push_back(MenuEntry::separator());
    }
    model.push_back(copyShaEntry(context, revisions));
    model.push_back(copyInfoEntry(context, revisions));
    return model;
}

} // namespace

// Chooses one of three menus in a fixed order: the collapse menu for a clicked graph point, the
// stash menu if every valid row is a stash, and otherwise the commit menu. An empty model is the
// signal for "no menu", and popUp then shows nothing.
MenuModel revisionListMenu(TabViews& controller, const MenuContext& context, const std::vector<int64_t>& rows,
                           std::optional<int64_t> graphPointRow) {
    const std::shared_ptr<RevisionsDataSource>& source = controller.revisionsDataSource();
    if (!source || !context.data)
        return {};
    const std::shared_ptr<const RevisionVisualGraph> graph = source->visualGraph();
    // A graph point outside the graph or on a stash row is ignored, not treated as an error, and
    // the selected rows then decide the menu as for any other click.
    if (graphPointRow && *graphPointRow >= 0 && *graphPointRow < graph->rowCount() &&
        !graph->isStash(*graphPointRow))
        return graphPointMenu(context, *graph, *graphPointRow);
    std::vector<DecoratedRevision> decorated;
    bool onlyStashes = true;
    for (int64_t row : rows) {
        // Row numbers outside the present graph are dropped. With 10 rows, a selection of 3, 10
        // and 12 keeps only row 3.
        if (row < 0 || row >= graph->rowCount())
            continue;
        // Loading has to come before decoratedRevision, which reads the row that this call makes
        // available.
        source->ensureRevisionLoaded(row);
        decorated.push_back(source->decoratedRevision(row));
        onlyStashes = onlyStashes && graph->isStash(row);
    }
    if (decorated.empty())
        return {};
    if (onlyStashes)
        return stashRowMenu(context, *graph, decorated);
    // Stash rows selected with commit rows stay in: the copy items act on every selected row.
    std::vector<int64_t> commitRows;
    // Taken from the decorated rows and not from the argument, so dropped row numbers stay out and
    // the headers read below can match the rows one to one, as commitMenu demands. Inside this
    // function the vector hides the commitRows function above.
    for (const DecoratedRevision& row : decorated)
        commitRows.push_back(row.row());
    // A row whose page of headers is not loaded (never drawn, or dropped since) has its header read, as
    // the copy keys do: the copied info and the patch's proposed name keep the subject.
    std::optional<std::vector<Revision>> withHeaders;
    if (context.commitStore)
        withHeaders = RevisionTableKeys::selectedRevisions(*source, commitRows, *context.commitStore);
    return commitMenu(context, *graph, decorated, std::move(withHeaders));
}

// --- opening the menus ---

namespace {

void popUp(MenuModel model, const QPoint& globalPosition, QWidget* parent) {
    if (model.empty())
        return;
    auto* menu = new QMenu(parent);
    // The menu belongs to its parent widget, so without this attribute each right click would
    // leave one more QMenu alive until the parent is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    renderMenuFollowingAlt(*menu, std::move(model));
    // Rendering can leave the menu without actions even though the model had entries. Such a menu
    // is never shown and so never closes, which means delete-on-close would not remove it; it has
    // to be deleted here.
    if (menu->isEmpty()) {
        menu->deleteLater();
        return;
    }
    // popup returns at once, unlike exec, so the chosen action runs after this function and its
    // callers have finished. That is why the menu lives on the heap and the handlers own what they
    // use.
    menu->popup(globalPosition);
}

} // namespace

void showRevisionListMenu(TabViews& controller, const QList<int>& rows, const QPoint& globalPosition) {
    RevisionTableView* table = controller.tableView();
    if (!table)
        return;
    std::optional<int64_t> graphPointRow;
    const int clicked = table->clickedRow();
    // The graph point counts only if the pointer is over the point of the clicked row itself; a
    // click elsewhere in the row leaves the value empty and yields the ordinary menu. A negative
    // row means no row was hit.
    if (clicked >= 0 && table->graphPointer().isGraphPointMouseOver(clicked))
        graphPointRow = clicked;
    std::vector<int64_t> list(rows.begin(), rows.end());
    popUp(revisionListMenu(controller, menuContext(controller), list, graphPointRow), globalPosition, table);
}

void showSidebarMenu(TabViews& controller, const QList<int>& rows, const QPoint& globalPosition) {
    const std::optional<TabViews::SidebarRowItems> found = controller.sidebarItemsAtRows(rows);
    // If the rows yield no sidebar items, no menu opens. Otherwise the result supplies both the
    // items and the outline view that becomes the menu's parent.
    if (!found)
        return;
    popUp(sidebarMenu(menuContext(controller), found->items), globalPosition, found->outlineView);
}

void sidebarAddMenuItem(TabViews& controller, int number) {
    using Item = SidebarController::AddMenuItem;
    // The hook passes a plain number, so the menu that sends it must use the values of
    // AddMenuItem. A number matching no case below passes through the switch without effect.
    const auto item = static_cast<Item>(number);
    using Action = TabAction;
    SheetHost* host = controller.windowSheetHost();
    // These entries run as tab actions, so one that is currently disabled, or a controller without
    // a tab, does nothing. The submodule and git-flow cases skip that check and call their
    // commands directly with the sheet host.
    const auto perform = [&controller](Action action) {
        if (RepositoryTabHost* tab = controller.windowController())
            tab->performIfEnabled(action);
    };
    switch (item) {
    case Item::newBranch:
        perform(Action::showCreateBranchSheet);
        return;
    case Item::newTag:
        perform(Action::showCreateTagSheet);
        return;
    case Item::addRemote:
        perform(Action::showAddRemoteSheet);
        return;
    case Item::addSubmodule:
        WorktreeCommands::showAddSubmoduleSheet(controller, host);
        return;
    case Item::addWorktree:
        perform(Action::showCreateWorktreeSheet);
        return;
    case Item::saveStash:
        perform(Action::saveStash);
        return;
    case Item::gitFlowInit:
        GitflowInit::shared().execute(controller, host);
        return;
    case Item::gitFlowStartFeature:
        GitflowStartFeature::shared().execute(controller, host);
        return;
    case Item::gitFlowStartRelease:
        startGitFlowBranch(GitFlowBranchKind::release, controller, host);
        return;
    case Item::gitFlowStartHotfix:
        GitflowStartHotfix::shared().execute(controller, host);
        return;
    }
}

// Connects the menus to the tab through function slots, so code that opens them needs only
// TabCommandHooks. This has to run before a right click or an add-menu choice can reach the
// functions above.
void installHooks(TabCommands& commands) {
    TabCommandHooks& hooks = commands.tab;
    hooks.showRevisionListMenu = showRevisionListMenu;
    hooks.showSidebarMenu = showSidebarMenu;
    hooks.sidebarAddMenuItem = sidebarAddMenuItem;
}

} // namespace ContextMenus

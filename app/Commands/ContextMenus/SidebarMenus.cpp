// The sidebar's context menus: branches (one or several, local or remote), tags, a remote, stashes,
// submodules, worktrees and the group headers with their sort orders.

#include <QMenu>

#include "Commands/BranchReferenceSheetCommands.h"
#include "Commands/CheckoutBranch.h"
#include "Commands/CheckoutRevision.h"
#include "Commands/ClipboardCommands.h"
#include "Commands/ContextMenus/ContextMenuItems.h"
#include "Commands/CopyWorktreePath.h"
#include "Commands/CreateBranch.h"
#include "Commands/EditRemote.h"
#include "Commands/ExternalEditorCommands.h"
#include "Commands/FileHandoffCommands.h"
#include "Commands/HistoryCommands.h"
#include "Commands/OpenRepositoryWebsite.h"
#include "Commands/PatchCommands.h"
#include "Commands/RebaseInteractiveCommands.h"
#include "Commands/RemoteSheetCommands.h"
#include "Commands/RepositoryMenuCommands.h"
#include "Commands/SheetPresentation.h"
#include "Commands/ShowTagDetails.h"
#include "Commands/StashCommands.h"
#include "Commands/SubmoduleCommands.h"
#include "Commands/WorktreeCommands.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Shared/TabActionRows.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Controllers/Sheets/Stashes/RenameStashController.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryStashes.h"
#include "Models/RepositoryStatus.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/DesktopOpen.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/Sidebar/SidebarItems.h"

namespace ContextMenus {

namespace {

// Adds the single character U+2026, not three full stops, as the literal menu titles here do. The
// text is taken by value, so the caller's string stays unchanged.
QString ellipsis(QString text) {
    return text + QStringLiteral("\u2026");
}

// Reads the remotes straight from the repository data without a null check, so callers must have
// tested context.data first, as tagMenu does. The result is a reference, so an action that runs
// after the menu is built has to copy the Remote it needs.
const std::vector<Remote>& remotes(const MenuContext& context) {
    return context.data->remotes()->items();
}

// Adds the checkout rows shared by local and remote branches. The branch comes in as a plain
// Reference, and the captured shared pointer keeps it alive until the row is chosen.
void checkoutItems(const MenuContext& context, MenuModel& model,
                   const std::shared_ptr<const Reference>& branch) {
    model.push_back(entry(context, QStringLiteral("Checkout\u2026"), [branch](TabViews& c) {
        CheckoutBranch::shared().checkout(c, c.windowSheetHost(), branch);
    }));
    // The worktree row appears only when the context shows worktrees; the plain checkout above is
    // offered either way.
    if (!context.worktreesVisible)
        return;
    model.push_back(entry(context, QStringLiteral("Checkout as Worktree\u2026"), [branch](TabViews& c) {
        // Local and remote branches need different sheets, so the concrete type is tested when the
        // row is chosen. A reference of another kind, such as a tag, would match neither cast and
        // the click would do nothing.
        if (auto local = std::dynamic_pointer_cast<const LocalBranch>(branch))
            BranchReferenceSheetCommands::showCheckoutBranchAsWorktreeSheet(c, c.windowSheetHost(), local);
        else if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(branch))
            BranchReferenceSheetCommands::showCheckoutRemoteBranchAsWorktreeSheet(c, c.windowSheetHost(),
                                                                                  remote);
    }));
}

// Builds the row that replaces checkout for a branch that already has a worktree. For a worktree
// at /work/app-fix the title reads "Open 'app-fix' Worktree". The action copies the worktree,
// because the callers hold it in a local optional that is gone by the time the row is clicked.
MenuEntry openWorktreeItem(const MenuContext& context, const Worktree& worktree) {
    return entry(context,
                 QStringLiteral("Open '") + lastPathComponent(worktree.path()) + QStringLiteral("' Worktree"),
                 [worktree](TabViews& c) { WorktreeCommands::openWorktrees(c, {worktree}); });
}

// Merge into the active branch, rebase onto the reference and the interactive rebase onto it.
void mergeGroup(const MenuContext& context, MenuModel& model,
                const std::shared_ptr<const Reference>& reference, bool enabled) {
    // This is a reference to the shared pointer inside the repository data. The actions below
    // capture it by copy, so each holds its own share of the branch and does not depend on this
    // reference after the menu is built.
    const std::shared_ptr<const LocalBranch>& active = context.data->references()->activeBranch();
    // Without an active branch there is no name for the merge title and nothing to rebase. The
    // same three rows still appear, all off, whatever the enabled argument says, so callers need
    // not handle this case themselves.
    if (!active) {
        model.push_back(MenuEntry::off(QStringLiteral("Merge into current branch\u2026")));
        model.push_back(
            MenuEntry::off(QStringLiteral("Rebase on '") + reference->name() + QStringLiteral("'\u2026")));
        model.push_back(MenuEntry::off(QStringLiteral("Interactively Rebase on '") + reference->name() +
                                       QStringLiteral("'\u2026")));
        return;
    }
    // Keeps the title in both cases and drops the action when the group is disabled, so the rows
    // keep their wording and place. It captures by reference, which is fine because it is called
    // only while this function runs.
    auto item = [&](const QString& title, Action action) {
        return enabled ? entry(context, title, std::move(action)) : MenuEntry::off(title);
    };
    // Mind the argument order: Merge takes the reference first and the active branch second, while
    // Rebase takes the active branch first. With main active and topic clicked, the rows read
    // "Merge into 'main'" and "Rebase on 'topic'", so main is the branch that is acted on in both.
    model.push_back(item(QStringLiteral("Merge into '") + active->name() + QStringLiteral("'\u2026"),
                         [reference, active](TabViews& c) {
                             Merge::shared().execute(c, c.windowSheetHost(), reference, active);
                         }));
    model.push_back(item(QStringLiteral("Rebase on '") + reference->name() + QStringLiteral("'\u2026"),
                         [reference, active](TabViews& c) {
                             // The status is checked at click time, not when the menu is built. If
                             // the tab has no status then, the click does nothing.
                             if (c.repositoryStatus())
                                 Rebase::shared().execute(c, c.windowSheetHost(), active, reference);
                         }));
    model.push_back(
        item(QStringLiteral("Interactively Rebase on '") + reference->name() + QStringLiteral("'\u2026"),
             [reference, active](TabViews& c) {
                 // The active branch is passed as an object here, not as a pointer. Dereferencing
                 // is valid because the early return above has ruled out null and the capture
                 // keeps the branch alive.
                 RebaseInteractiveCommands::showInteractiveRebase(c, c.windowSheetHost(), *active, reference,
                                                                  RebaseInteractiveAction::SelectFirst{});
             }));
}

// Uses a plain item rather than entry, since copying to the clipboard needs no tab. The list is
// moved into the action, which owns it from then on. Callers pass withKey as true for a single
// reference and false for several, so Ctrl+C appears only in the single menus.
MenuEntry copyNames(const MenuContext& context, QString title,
                    std::vector<std::shared_ptr<const Reference>> refs, bool withKey) {
    return MenuEntry::item(
        std::move(title), [refs = std::move(refs)] { CopyReferenceName::shared().execute(refs); },
        withKey ? menuKey("Ctrl+C") : QKeySequence());
}

// A vector of pointers to a derived type does not convert to a vector of pointers to the base, so
// the elements are converted one by one through the iterator pair. The order is kept and the
// objects are shared, not copied.
std::vector<std::shared_ptr<const Reference>> asReferences(const auto& list) {
    return {list.begin(), list.end()};
}

} // namespace

// Returns an empty model without repository data or branches. Two or more branches get a short
// menu of batch actions and return early; a single branch gets the full menu. What each row offers
// is decided here, from the data at hand when the menu is built.
MenuModel localBranchMenu(const MenuContext& context,
                          const std::vector<std::shared_ptr<const LocalBranch>>& branches) {
    MenuModel model;
    if (!context.data || branches.empty())
        return model;
    const RepositoryData& data = *context.data;
    const std::shared_ptr<const LocalBranch>& active = data.references()->activeBranch();
    if (branches.size() >= 2) {
        const QString n = QString::number(branches.size());
        // Only the branches that are not ahead of their upstreams can be fast-forwarded.
        std::vector<std::shared_ptr<const LocalBranch>> forwardable;
        for (const auto& branch : branches)
            if (fastForwardRoute(data, *branch) != FastForwardRoute::none)
                forwardable.push_back(branch);
        const QString title =
            QStringLiteral("Fast-Forward ") + n + QStringLiteral(" Branches to Their Upstreams");
        // The row stays visible but off when no selected branch has a fast-forward route.
        // Otherwise the action keeps both the filtered list and the data it was filtered against,
        // so fastForward works from the same state even if the repository is reloaded while the
        // menu is open.
        if (forwardable.empty())
            model.push_back(MenuEntry::off(title));
        else
            model.push_back(entry(context, title, [forwardable, snapshot = context.data](TabViews& c) {
                fastForward(c, forwardable, snapshot);
            }));
        append(model, pushBranchesItems(context, branches));
        model.push_back(MenuEntry::separator());
        model.push_back(entry(context, QStringLiteral("Delete ") + n + QStringLiteral(" Branches\u2026"),
                              [branches](TabViews& c) {
                                  BranchReferenceSheetCommands::showRemoveLocalBranchSheet(
                                      c, c.windowSheetHost(), branches);
                              }));
        model.push_back(MenuEntry::separator());
        model.push_back(
            copyNames(context, QStringLiteral("Copy Branch Names"), asReferences(branches), false));
        return model;
    }
    // From here on exactly one branch is selected. This is a reference into the caller's list, and
    // the actions below copy the shared pointer, so they stay valid after that list is gone.
    const std::shared_ptr<const LocalBranch>& branch = branches.front();
    const std::optional<Worktree> worktree = worktreeOf(context, *branch);
    const std::shared_ptr<const RemoteBranch> upstream = upstreamOf(data, *branch);
    const int inFront = inFrontOfUpstream(data, *branch);
    // A branch that already has a worktree gets a row to open it instead of the checkout rows. If
    // that worktree is the primary one, neither is shown. The separator is added together with the
    // rows, so in the primary case none is left at the top of the menu.
    if (worktree) {
        if (!worktree->isPrimary()) {
            model.push_back(openWorktreeItem(context, *worktree));
            model.push_back(MenuEntry::separator());
        }
    } else {
        checkoutItems(context, model, branch);
        model.push_back(MenuEntry::separator());
    }
    // Fast-forward and pull both need an upstream, so neither row appears without one. Pull is
    // further limited to the active branch; another local branch with an upstream gets only the
    // fast-forward row.
    if (upstream) {
        model.push_back(fastForwardEntry(context, branch, *upstream));
        if (branch->isActive())
            appendPullItems(context, model, QStringLiteral("Pull '") + upstream->name() + QStringLiteral("'"),
                            upstream);
    }
    append(model, pushItems(context, branch));
    append(model, pullRequestItems(context, branch, upstream, inFront));
    model.push_back(MenuEntry::separator());
    // A branch cannot be merged into or rebased on itself, so the group is off for the active
    // branch. The comparison is between the branches, not their commits: another local branch at
    // the same commit keeps the group enabled, unlike in the remote branch and tag menus. With no
    // active branch the flag is true, but mergeGroup turns the rows off itself.
    mergeGroup(context, model, branch, !active || !(*branch == *active));
    model.push_back(MenuEntry::separator());
    newBranchAndTag(context, model, branch);
    append(model, gitFlowMenu(context, {branch}));
    append(model, leanBranchingItems(context, branch));
    model.push_back(MenuEntry::separator());
    model.push_back(trackingMenu(context, branch));
    model.push_back(entry(context, QStringLiteral("Rename\u2026"), [branch](TabViews& c) {
        BranchReferenceSheetCommands::showRenameLocalBranchSheet(c, c.windowSheetHost(), branch);
    }));
    const QKeySequence deleteKey(Qt::Key_Delete);
    // The active branch cannot be deleted from here. Its row remains, with the same title and key
    // but off, so the menu keeps its shape. When there is no active branch, the row is enabled for
    // whichever branch is selected.
    if (!active || !(*branch == *active))
        model.push_back(entry(
            context, QStringLiteral("Delete\u2026"),
            [branch](TabViews& c) {
                // The sheet takes a list, so the single branch is wrapped in one and shares the
                // path of the batch delete above.
                BranchReferenceSheetCommands::showRemoveLocalBranchSheet(c, c.windowSheetHost(), {branch});
            },
            deleteKey));
    else
        model.push_back(MenuEntry::off(QStringLiteral("Delete\u2026"), deleteKey));
    append(model, aiItems(context, branch));
    model.push_back(MenuEntry::separator());
    model.push_back(copyNames(context, QStringLiteral("Copy Branch Name"), {branch}, true));
    append(model, customCommandItems(context, branch));
    return model;
}

// Needs the git module as well as the repository data, and returns an empty model if either is
// missing. As with local branches, two or more selected branches get only the batch delete and
// copy rows.
MenuModel remoteBranchMenu(const MenuContext& context,
                           const std::vector<std::shared_ptr<const RemoteBranch>>& branches) {
    MenuModel model;
    if (!context.data || !context.gitModule || branches.empty())
        return model;
    const RepositoryReferences& references = *context.data->references();
    // The local branches are read once while the menu is built and copied into the delete actions,
    // which pass them to the sheet along with the remote branches. The sheet therefore sees the
    // local branches as they were when the menu opened.
    const std::vector<std::shared_ptr<const LocalBranch>> locals = references.localBranches();
    if (branches.size() >= 2) {
        model.push_back(entry(context,
                              QStringLiteral("Delete ") + QString::number(branches.size()) +
                                  QStringLiteral(" Remote Branches\u2026"),
                              [branches, locals](TabViews& c) {
                                  RemoteSheetCommands::showRemoveRemoteBranchSheet(c, c.windowSheetHost(),
                                                                                   branches, locals);
                              }));
        model.push_back(MenuEntry::separator());
        model.push_back(
            copyNames(context, QStringLiteral("Copy Branch Names"), asReferences(branches), false));
        return model;
    }
    const std::shared_ptr<const RemoteBranch>& branch = branches.front();
    // A worktree is looked up through the local branch that belongs to this remote branch. With no
    // such local branch there can be no worktree here, so the result is empty and the checkout
    // rows are shown.
    const std::shared_ptr<const LocalBranch> local = references.localBranch(*branch);
    const std::optional<Worktree> worktree = local ? worktreeOf(context, *local) : std::nullopt;
    if (worktree) {
        // As in the local menu, the primary worktree gets no row to open it and no checkout rows
        // either.
        if (!worktree->isPrimary())
            model.push_back(openWorktreeItem(context, *worktree));
    } else {
        checkoutItems(context, model, branch);
    }
    model.push_back(MenuEntry::separator());
    const std::shared_ptr<const LocalBranch>& active = references.activeBranch();
    // The title names the active branch, which must exist for that. Without one the row is kept,
    // off, and speaks of HEAD instead.
    if (active)
        appendPullItems(context, model,
                        QStringLiteral("Pull into '") + active->name() + QStringLiteral("'\u2026"), branch);
    else
        model.push_back(MenuEntry::off(QStringLiteral("Pull into HEAD\u2026")));
    model.push_back(MenuEntry::separator());
    append(model, pullRequestItem(context, branch));
    model.push_back(MenuEntry::separator());
    // When both branches point at the same commit there is nothing to merge or rebase, so the rows
    // are off. The test for an active branch has to come first, since the second half dereferences
    // it.
    mergeGroup(context, model, branch, active && branch->oidHandle() != active->oidHandle());
    model.push_back(MenuEntry::separator());
    newBranchAndTag(context, model, branch);
    model.push_back(MenuEntry::separator());
    // The key is shown only in this single-branch menu; the batch delete above has none.
    model.push_back(entry(
        context, QStringLiteral("Delete '") + branch->name() + QStringLiteral("'\u2026"),
        [branch, locals](TabViews& c) {
            RemoteSheetCommands::showRemoveRemoteBranchSheet(c, c.windowSheetHost(), {branch}, locals);
        },
        QKeySequence(Qt::Key_Delete)));
    append(model, aiItems(context, branch));
    model.push_back(MenuEntry::separator());
    model.push_back(copyNames(context, QStringLiteral("Copy Branch Name"), {branch}, true));
    append(model, customCommandItems(context, branch));
    return model;
}

// Follows the same pattern as the branch menus: an empty model without data or tags, a batch menu
// for two or more, and the full menu for one.
MenuModel tagMenu(const MenuContext& context, const std::vector<std::shared_ptr<const Tag>>& tags) {
    MenuModel model;
    if (!context.data || tags.empty())
        return model;
    if (tags.size() >= 2) {
        const QString n = QString::number(tags.size());
        const std::vector<Remote>& all = remotes(context);
        // Builds one push row for a remote. The helper itself captures by reference and is used
        // only while the menu is built, but the action inside copies the remote and the tags,
        // because it runs later.
        auto push = [&](const Remote& remote, QString title) {
            return entry(context, std::move(title), [remote, tags](TabViews& c) {
                RemoteSheetCommands::pushMultipleTags(c, c.windowSheetHost(), remote, tags);
            });
        };
        // The form depends on the number of remotes. With three tags and the single remote origin
        // there is one row, "Push 3 Tags to 'origin'…". With origin and backup there is a submenu
        // "Push 3 Tags to" holding "origin…" and "backup…". With no remotes there is no push row.
        if (all.size() == 1) {
            model.push_back(push(all.front(), QStringLiteral("Push ") + n + QStringLiteral(" Tags to '") +
                                                  all.front().name() + QStringLiteral("'\u2026")));
        } else if (all.size() > 1) {
            MenuModel submenu;
            for (const Remote& remote : all)
                submenu.push_back(push(remote, ellipsis(remote.name())));
            model.push_back(MenuEntry::menu(QStringLiteral("Push ") + n + QStringLiteral(" Tags to"),
                                            std::move(submenu)));
        }
        model.push_back(MenuEntry::separator());
        model.push_back(entry(
            context, QStringLiteral("Delete ") + n + QStringLiteral(" Tags\u2026"), [tags](TabViews& c) {
                BranchReferenceSheetCommands::showRemoveTagSheet(c, c.windowSheetHost(), tags);
            }));
        model.push_back(MenuEntry::separator());
        model.push_back(copyNames(context, QStringLiteral("Copy Tag Names"), asReferences(tags), false));
        return model;
    }
    const std::shared_ptr<const Tag>& tag = tags.front();
    model.push_back(entry(context, QStringLiteral("Checkout Commit\u2026"), [tag](TabViews& c) {
        // The tag holds only a handle for its commit; the tab's commit store turns it into the SHA
        // the sheet needs. The store is fetched at click time, and without one the click does
        // nothing.
        if (const auto store = c.commitStore())
            showCheckoutRevisionSheet(c, c.windowSheetHost(), tag, store->sha(tag->oidHandle()));
    }));
    model.push_back(entry(context, QStringLiteral("Show Tag Details\u2026"),
                          [tag](TabViews& c) { ShowTagDetails::shared().run(c, tag); }));
    model.push_back(MenuEntry::separator());
    append(model, pushItems(context, tag));
    model.push_back(MenuEntry::separator());
    const auto& active = context.data->references()->activeBranch();
    // As with remote branches, the commits are compared: a tag on the active branch's current
    // commit has nothing to merge or rebase. The null test guards the dereference after it.
    mergeGroup(context, model, tag, active && tag->oidHandle() != active->oidHandle());
    model.push_back(MenuEntry::separator());
    newBranchAndTag(context, model, tag);
    model.push_back(MenuEntry::separator());
    model.push_back(entry(
        context, QStringLiteral("Delete\u2026"),
        [tag](TabViews& c) {
            BranchReferenceSheetCommands::showRemoveTagSheet(c, c.windowSheetHost(), {tag});
        },
        QKeySequence(Qt::Key_Delete)));
    model.push_back(MenuEntry::separator());
    model.push_back(copyNames(context, QStringLiteral("Copy Tag Name"), {tag}, true));
    append(model, customCommandItems(context, tag));
    return model;
}

// Works from the remote alone and does not look at context.data itself. Every action copies the
// remote, so it acts on the settings the remote had when the menu was built.
MenuModel remoteMenu(const MenuContext& context, const Remote& remote) {
    MenuModel model;
    const QString fetchTitle = QStringLiteral("Fetch ") + remote.name() + QStringLiteral("\u2026");
    model.push_back(entry(context, fetchTitle, [remote](TabViews& c) {
        RemoteSheetCommands::showFetchSheet(c, c.windowSheetHost(), remote);
    }));
    // Has the same title as the row before it but is marked as its alternate. It tries to fetch at
    // once and opens the fetch sheet only when execute returns false.
    MenuEntry now = entry(context, fetchTitle, [remote](TabViews& c) {
        if (!Fetch::shared().execute(c, remote))
            RemoteSheetCommands::showFetchSheet(c, c.windowSheetHost(), remote);
    });
    now.alternate = true;
    model.push_back(std::move(now));
    model.push_back(MenuEntry::separator());
    model.push_back(
        entry(context, QStringLiteral("Edit ") + remote.name() + QStringLiteral("\u2026"),
              [remote](TabViews& c) { EditRemote::shared().execute(c, c.windowSheetHost(), remote); }));
    model.push_back(
        entry(context, QStringLiteral("Delete ") + remote.name() + QStringLiteral("\u2026"),
              [remote](TabViews& c) { RemoveRemote::shared().execute(c, c.windowSheetHost(), remote); }));
    model.push_back(MenuEntry::separator());
    MenuEntry automatic =
        entry(context, QStringLiteral("Fetch ") + remote.name() + QStringLiteral(" automatically"),
              [remote](TabViews& c) { DisableAutomaticFetch::shared().execute(c, remote); });
    // The remote stores the opposite of what the title says, so the flag is negated: when
    // disableImplicitFetch is false, "automatically" is checked.
    automatic.checked = !remote.disableImplicitFetch();
    model.push_back(std::move(automatic));
    const QString service = OpenRepositoryWebsite::serviceName(remote);
    // An empty service name means there is no website to offer, so the row and its separator are
    // both left out.
    if (!service.isEmpty()) {
        model.push_back(MenuEntry::separator());
        model.push_back(MenuEntry::item(QStringLiteral("View on ") + service,
                                        [remote] { OpenRepositoryWebsite::shared().open(remote); }));
    }
    model.push_back(MenuEntry::separator());
    // The same command serves for editing and adding; here it is called without a remote because
    // there is none yet.
    model.push_back(entry(context, QStringLiteral("Add New Remote\u2026"),
                          [](TabViews& c) { EditRemote::shared().execute(c, c.windowSheetHost()); }));
    return model;
}

// Depends only on the list of stashes. Several stashes can only be deleted together; applying,
// renaming and saving as a patch are offered for a single stash.
MenuModel stashMenu(const MenuContext& context,
                    const std::vector<std::shared_ptr<const StashRevision>>& stashes) {
    MenuModel model;
    if (stashes.empty())
        return model;
    // Shared by the batch and the single delete, so unlike in the branch and tag menus the key is
    // shown for any number of stashes.
    const QKeySequence deleteKey(Qt::Key_Delete);
    if (stashes.size() >= 2) {
        model.push_back(entry(
            context,
            QStringLiteral("Delete ") + QString::number(stashes.size()) + QStringLiteral(" stashes\u2026"),
            [stashes](TabViews& c) { StashCommands::showRemoveStashSheet(c, c.windowSheetHost(), stashes); },
            deleteKey));
        return model;
    }
    const std::shared_ptr<const StashRevision>& stash = stashes.front();
    model.push_back(entry(context, QStringLiteral("Apply\u2026"), [stash](TabViews& c) {
        StashCommands::showApplyStashSheet(c, c.windowSheetHost(), stash);
    }));
    model.push_back(entry(context, QStringLiteral("Rename\u2026"), [stash](TabViews& c) {
        // The controller is created when the row is chosen, not with the menu, so it uses the git
        // module the tab has at that moment.
        presentRefreshingSheet(c, std::make_shared<RenameStashController>(c.gitModule(), stash),
                               RenameStashController::changedParts);
    }));
    model.push_back(entry(context, QStringLiteral("Save as Patch\u2026"), [stash](TabViews& c) {
        PatchCommands::showSaveAsPatchSheet(c, c.windowSheetHost(), {stash});
    }));
    model.push_back(MenuEntry::separator());
    model.push_back(entry(
        context, QStringLiteral("Delete\u2026"),
        [stash](TabViews& c) { StashCommands::showRemoveStashSheet(c, c.windowSheetHost(), {stash}); },
        deleteKey));
    return model;
}

// Returns an empty model without data or submodules. The open, update and add rows are prepared
// before the split because both the batch menu and the single menu use them.
MenuModel submoduleMenu(const MenuContext& context, const std::vector<Submodule>& submodules) {
    MenuModel model;
    if (!context.data || submodules.empty())
        return model;
    const QString title = OpenSubmodule::menuTitle(submodules);
    // Open and add are built once and moved into whichever menu is chosen. Each path moves them a
    // single time; pushing one of them again after the move would add an emptied entry.
    auto open = entry(context, title,
                      [submodules](TabViews& c) { OpenSubmodule::shared().openSubmodules(c, submodules); });
    // Only the title differs between the batch and the single update, so it is passed in; the
    // action covers the whole selection in both.
    auto update = [&](QString updateTitle) {
        return entry(context, std::move(updateTitle),
                     [submodules](TabViews& c) { WorktreeCommands::updateSubmodules(c, submodules); });
    };
    auto add = entry(context, QStringLiteral("Add New Submodule\u2026"),
                     [](TabViews& c) { WorktreeCommands::showAddSubmoduleSheet(c, c.windowSheetHost()); });
    if (submodules.size() >= 2) {
        model.push_back(std::move(open));
        model.push_back(update(QStringLiteral("Update ") + QString::number(submodules.size()) +
                               QStringLiteral(" submodules")));
        model.push_back(MenuEntry::separator());
        model.push_back(std::move(add));
        return model;
    }
    const Submodule& submodule = submodules.front();
    // The submodule path is relative to the repository, so the repository path is put in front of
    // it: /work/app and libs/core give /work/app/libs/core. Calls that come through sidebarMenu
    // have a git module, because it is checked there.
    const QString folder = context.gitModule ? context.gitModule->path() + QLatin1Char('/') + submodule.path()
                                             : submodule.path();
    model.push_back(std::move(open));
    model.push_back(MenuEntry::separator());
    if (context.gitModule)
        model.push_back(MenuEntry::item(QStringLiteral("Open in Terminal"),
                                        [folder] { OpenRepositoryInTerminal::open(folder); }));
    model.push_back(MenuEntry::item(QStringLiteral("Show in File Manager"),
                                    [folder] { DesktopOpen::revealInFileManager({folder}); }));
    model.push_back(MenuEntry::separator());
    // The folder is examined while the menu is built, and one row is added per project found. The
    // path is copied into the action because the list is a temporary that ends with the loop.
    for (const ProjectFileItem& project : OpenProjectFile::menuItems(folder))
        model.push_back(
            MenuEntry::item(project.title, [path = project.path] { OpenProjectFile::open(path); }));
    for (const ExternalEditorItem& editor : OpenRepositoryInExternalEditor::menuItems(folder))
        // The item's own arguments: a Unity item opens its project, which may lie below the folder.
        model.push_back(MenuEntry::item(
            editor.title, [editor] { OpenFileInExternalEditor::execute(editor.editor, editor.arguments); }));
    model.push_back(MenuEntry::separator());
    model.push_back(entry(context, QStringLiteral("History\u2026"), [path = submodule.path()](TabViews& c) {
        // The history handler is a callback held by the tab's commands and may not be set. It is
        // tested before the call, and the click does nothing if it is empty.
        if (const auto& history = c.commands().localChanges.fileHistory)
            history(c, path, false);
    }));
    model.push_back(MenuEntry::separator());
    model.push_back(update(QStringLiteral("Update '") + submodule.path() + QStringLiteral("'")));
    model.push_back(MenuEntry::separator());
    model.push_back(entry(
        context, QStringLiteral("Delete '") + submodule.path() + QStringLiteral("'\u2026"),
        [submodule](TabViews& c) { WorktreeCommands::removeSubmodule(c, c.windowSheetHost(), submodule); }));
    model.push_back(MenuEntry::separator());
    model.push_back(std::move(add));
    append(model, customCommandItems(context, submodule));
    model.push_back(MenuEntry::separator());
    model.push_back(MenuEntry::item(QStringLiteral("Copy Path"),
                                    [path = submodule.path()] { FileHandoffCommands::copyPath(path); }));
    // The alternate of Copy Path. It captures the module itself rather than the context, since a
    // full path needs the repository's location, and does nothing if there is no module.
    MenuEntry full = MenuEntry::item(QStringLiteral("Copy Full Path"),
                                     [module = context.gitModule, path = submodule.path()] {
                                         if (module)
                                             FileHandoffCommands::copyFullPath(*module, path);
                                     });
    full.alternate = true;
    model.push_back(std::move(full));
    return model;
}

// Only a single worktree has a menu; none or several give an empty model.
MenuModel worktreeMenu(const MenuContext& context, const std::vector<Worktree>& worktrees) {
    MenuModel model;
    if (worktrees.size() != 1)
        return model;
    const Worktree& worktree = worktrees.front();
    const QString folder = lastPathComponent(worktree.path());
    model.push_back(entry(context, QStringLiteral("Open '") + folder + QStringLiteral("'"),
                          [worktree](TabViews& c) { WorktreeCommands::openWorktrees(c, {worktree}); }));
    model.push_back(MenuEntry::item(QStringLiteral("Show in File Manager"),
                                    [path = worktree.path()] { DesktopOpen::revealInFileManager({path}); }));
    // The primary worktree gets no delete row at all. Another worktree gets one, but it is off
    // while that worktree is the active one, so that the one in use cannot be removed from here.
    if (!worktree.isPrimary()) {
        model.push_back(MenuEntry::separator());
        const QString title = QStringLiteral("Delete '") + folder + QStringLiteral("'\u2026");
        if (worktree.isActive())
            model.push_back(MenuEntry::off(title));
        else
            model.push_back(entry(context, title, [worktree](TabViews& c) {
                WorktreeCommands::showRemoveWorktreeSheet(c, c.windowSheetHost(), worktree);
            }));
    }
    model.push_back(MenuEntry::separator());
    model.push_back(MenuEntry::item(QStringLiteral("Copy Path"),
                                    [worktree] { CopyWorktreePath::shared()->execute(worktree); }));
    return model;
}

// --- group headers and sort orders ---

namespace {

// The one place that ties a sidebar group to its stored setting. Reading and writing both go
// through it, so they cannot end up on different settings. A new group needs a case here.
const Settings::EnumSetting<ReferenceSortOrder>& sortOrderSetting(SortedGroup group) {
    switch (group) {
    case SortedGroup::localBranches:
        return Settings::localBranchSortOrder;
    case SortedGroup::remoteBranches:
        return Settings::remoteBranchSortOrder;
    case SortedGroup::tags:
        return Settings::tagSortOrder;
    }
    // Reached only if the value matches none of the cases above; it gives the function a result on
    // that path too.
    return Settings::localBranchSortOrder;
}

// Builds the block that groupMenu appends after a group's own commands. It therefore starts with a
// separator, followed by the header as a row that is off and cannot be chosen.
MenuModel sortItems(const MenuContext& context, SortedGroup group, const QString& header) {
    MenuModel model{MenuEntry::separator(), MenuEntry::off(header)};
    const bool tags = group == SortedGroup::tags;
    // The title suffix for the two priority orders. Tags have no master branch to put first, so
    // their suffix mentions only folders.
    const QString onTop =
        tags ? QStringLiteral(", folders on top") : QStringLiteral(", master and folders on top");
    using Order = ReferenceSortOrder;
    // The order of this list is the order of the rows. Both branch groups and tags offer the same
    // five values; only the titles vary, and recently used is marked as deprecated outside local
    // branches.
    const std::vector<std::pair<Order, QString>> orders{
        {Order::alphabetically, QStringLiteral("Alphabetically")},
        {Order::alphabeticallyPriorityFirst, QStringLiteral("Alphabetically") + onTop},
        {Order::alphabeticallyBackward, QStringLiteral("Alphabetically backward")},
        {Order::alphabeticallyBackwardPriorityFirst, QStringLiteral("Alphabetically backward") + onTop},
        {Order::recentlyUsed, group == SortedGroup::localBranches
                                  ? QStringLiteral("Recently used")
                                  : QStringLiteral("Recently used (deprecated)")},
    };
    // Without stored defaults the alphabetical order is shown as the current one. The rows are
    // still listed, but their actions then have nowhere to store a choice and do nothing.
    const Order stored = context.defaults ? storedSortOrder(*context.defaults, group) : Order::alphabetically;
    for (const auto& [value, title] : orders) {
        // The value is a structured binding into a local list, so the init capture gives the
        // action its own copy. Without it the action would depend on a list that is gone when the
        // row is clicked.
        MenuEntry item = MenuEntry::item(title, [defaults = context.defaults, group, value = value] {
            if (defaults)
                storeSortOrder(*defaults, group, value);
        });
        // The titles are distinct rows for distinct values, so one row at most is checked. With
        // alphabeticallyBackward stored, it is the third.
        item.checked = stored == value;
        model.push_back(std::move(item));
    }
    return model;
}

} // namespace

// The caller must have defaults at hand, since this takes a reference; sortItems tests its pointer
// before calling. A group that was never changed gets whatever the setting defines as its default.
ReferenceSortOrder storedSortOrder(const UserDefaults& defaults, SortedGroup group) {
    return defaults.value(sortOrderSetting(group));
}

// Writes only the setting of the given group, so remote branches can be sorted differently from
// local ones.
void storeSortOrder(UserDefaults& defaults, SortedGroup group, ReferenceSortOrder order) {
    defaults.set(sortOrderSetting(group), order);
}

// Gives the menu for a group header. No value means that the group has no menu, which sidebarMenu
// logs as an error, so a group that is handled here must return a model.
std::optional<MenuModel> groupMenu(const MenuContext& context, SidebarGroup group) {
    MenuModel model;
    switch (group) {
    case SidebarGroup::pinned:
        return std::nullopt;
    case SidebarGroup::branches:
        model.push_back(entry(context, tabActionTitle(TabAction::createNewBranch),
                              [](TabViews& c) { CreateBranch::shared().execute(c, c.windowSheetHost()); }));
        model.push_back(entry(context, QStringLiteral("Select Stale Local Branches"),
                              [](TabViews& c) { c.selectStaleLocalBranches(); }));
        append(model, sortItems(context, SortedGroup::localBranches, QStringLiteral("   Sort Branches:")));
        break;
    case SidebarGroup::remotes:
        model.push_back(entry(context, QStringLiteral("Add New Remote\u2026"),
                              [](TabViews& c) { EditRemote::shared().execute(c, c.windowSheetHost()); }));
        append(model, sortItems(context, SortedGroup::remoteBranches, QStringLiteral("   Sort Branches:")));
        break;
    case SidebarGroup::tags:
        model.push_back(entry(context, tabActionTitle(TabAction::showCreateTagSheet), [](TabViews& c) {
            BranchReferenceSheetCommands::showCreateTagSheet(c, c.windowSheetHost());
        }));
        append(model, sortItems(context, SortedGroup::tags, QStringLiteral("   Sort Tags:")));
        break;
    case SidebarGroup::stashes:
        // The key is looked up from the shortcut table instead of being written out here, so the
        // row shows what the table holds for saving a stash.
        model.push_back(entry(
            context, tabActionTitle(TabAction::saveStash),
            [](TabViews& c) { StashCommands::showCreateStashSheet(c, c.windowSheetHost()); },
            KeyShortcuts::shownKey(KeyShortcuts::Command::saveStash)));
        break;
    // The braces give the list below its own scope; without them the jump to the worktrees case
    // would skip its initialisation, which C++ does not allow.
    case SidebarGroup::submodules: {
        model.push_back(entry(context, QStringLiteral("Add New Submodule\u2026"), [](TabViews& c) {
            WorktreeCommands::showAddSubmoduleSheet(c, c.windowSheetHost());
        }));
        // Collects the active submodules while the menu is built; inactive ones are left out. The
        // submodule storage can be null, hence the second test. With none active the update row is
        // still there, but choosing it does nothing.
        std::vector<Submodule> active;
        if (context.data && context.data->submodules())
            for (const Submodule& submodule : context.data->submodules()->items())
                if (submodule.isActive())
                    active.push_back(submodule);
        model.push_back(entry(context, QStringLiteral("Update Submodules"), [active](TabViews& c) {
            if (!active.empty())
                WorktreeCommands::updateSubmodules(c, active);
        }));
        break;
    }
    case SidebarGroup::worktrees:
        model.push_back(entry(context, QStringLiteral("New Worktree\u2026"), [](TabViews& c) {
            WorktreeCommands::showCreateWorktreeSheet(c, c.windowSheetHost());
        }));
        break;
    }
    return model;
}

// --- dispatch ---

MenuModel sidebarMenu(const MenuContext& context, const std::vector<SidebarItemPtr>& items) {
    // The entry point for a selection in the sidebar. This check covers the menus below, several
    // of which use the data or the git module without looking again. An empty model is the answer
    // for a selection that has no menu.
    if (items.empty() || !context.data || !context.gitModule || !context.commitStore)
        return {};
    // Picks out the items that stand for a reference and passes over the rest. One reference is
    // enough to take this path: two local branches selected together with a stash give the menu
    // for the two branches, and the stash is ignored.
    std::vector<std::shared_ptr<const Reference>> references;
    for (const SidebarItemPtr& item : items)
        if (const auto* ref = dynamic_cast<const RefSidebarItem*>(item.get()); ref && ref->reference())
            references.push_back(ref->reference());
    if (!references.empty()) {
        // Tries to convert all the references to one type, which the compiler deduces from the
        // target list. It stops at the first mismatch and may leave some entries behind, so each
        // attempt below is given a list of its own.
        auto all = [&]<typename T>(std::vector<std::shared_ptr<const T>>& into) {
            for (const auto& reference : references) {
                auto cast = std::dynamic_pointer_cast<const T>(reference);
                if (!cast)
                    return false;
                into.push_back(std::move(cast));
            }
            return true;
        };
        std::vector<std::shared_ptr<const LocalBranch>> locals;
        std::vector<std::shared_ptr<const RemoteBranch>> remoteBranches;
        std::vector<std::shared_ptr<const Tag>> tags;
        // The list of references is not empty here, so a success means at least one match and the
        // menus get a real selection. A mix, such as a local branch and a tag, fails all three
        // attempts and yields an empty model.
        if (all(locals))
            return localBranchMenu(context, locals);
        if (all(remoteBranches))
            return remoteBranchMenu(context, remoteBranches);
        if (all(tags))
            return tagMenu(context, tags);
        return {};
    }
    // For group headers and remotes only the first item counts. With two remotes selected, the
    // menu is for the one that comes first in the list.
    const SidebarItem* first = items.front().get();
    if (const auto* group = dynamic_cast<const SidebarGroupItem*>(first)) {
        std::optional<MenuModel> menu = groupMenu(context, group->group());
        if (!menu) {
            Log::logger().error("unknown sidebar group");
            return {};
        }
        return *menu;
    }
    if (const auto* remote = dynamic_cast<const RemoteSidebarItem*>(first))
        return remoteMenu(context, remote->remote());
    // Returns the values of all items if each one has the type T, and no value as soon as one
    // differs. T appears only inside the body, so it cannot be deduced, and the calls below have
    // to name it through the call operator.
    auto every = [&]<typename T>(auto&& value) {
        // The accessor may return a reference, which a vector cannot hold, so decay_t strips it
        // and the list stores copies.
        std::vector<std::decay_t<decltype(value(std::declval<const T&>()))>> values;
        for (const SidebarItemPtr& item : items) {
            const auto* typed = dynamic_cast<const T*>(item.get());
            if (!typed)
                return std::optional<decltype(values)>();
            values.push_back(value(*typed));
        }
        return std::optional<decltype(values)>(std::move(values));
    };
    // The attempts run one after another, and a selection can match only if it is of one kind
    // throughout. A stash together with a submodule fails each of them and falls through to the
    // empty model at the end.
    if (auto stashes =
            every.template operator()<StashSidebarItem>([](const StashSidebarItem& i) { return i.stash(); }))
        return stashMenu(context, *stashes);
    if (auto submodules = every.template operator()<SubmoduleSidebarItem>(
            [](const SubmoduleSidebarItem& i) { return i.submodule(); }))
        return submoduleMenu(context, *submodules);
    if (auto worktrees = every.template operator()<WorktreeSidebarItem>(
            [](const WorktreeSidebarItem& i) { return i.worktree(); }))
        return worktreeMenu(context, *worktrees);
    // The main worktree has its own item type but shares the worktree menu. Selected together with
    // an ordinary worktree it matches neither attempt, so that selection has no menu.
    if (auto main = every.template operator()<MainWorktreeSidebarItem>(
            [](const MainWorktreeSidebarItem& i) { return i.worktree(); }))
        return worktreeMenu(context, *main);
    return {};
}

} // namespace ContextMenus

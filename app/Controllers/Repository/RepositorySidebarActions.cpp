/*
 * Fills in the callbacks of the sidebar and its parts so that clicks, deletions and drops act on
 * the tab. The callbacks outlive the call to connect, so they keep weak pointers and test them
 * when they run. Those that call the tab directly lock the model's lifetime and then use a raw
 * controller pointer; those that run a command lock the controller itself, since the command takes
 * it as an argument. The command hooks are optional, and an action whose hook is unset does
 * nothing.
 */
#include "Controllers/Repository/RepositorySidebarActions.h"

#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/TabCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Models/Reference.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"

namespace {

// The tab's controller, as the commands take it, and as what the sidebar reads of it.
struct Tab {
    // Locked for the length of a command, which keeps the controller alive even if the command
    // leads to the tab being closed.
    std::weak_ptr<TabContext> whole;
    // The same controller as a raw pointer. It may be dereferenced only while whole can be locked,
    // or during connect, when the controller is known to live.
    TabContext* interface = nullptr;
};

// Runs command with the tab's controller and the sheets of its window while the controller lives.
template <typename Command> void onTab(const Tab& tab, Command command) {
    if (const auto self = tab.whole.lock())
        command(*self, tab.interface->windowSheetHost());
}

// A copy of a dropped branch, of its own kind.
std::shared_ptr<const Branch> copyOf(const Branch& branch) {
    if (const auto* local = dynamic_cast<const LocalBranch*>(&branch))
        return std::make_shared<const LocalBranch>(*local);
    if (const auto* remote = dynamic_cast<const RemoteBranch*>(&branch))
        return std::make_shared<const RemoteBranch>(*remote);
    return nullptr;
}

// The Delete key's sheets and the double clicks on submodules and worktrees.
void connectSidebarCommands(SidebarSelection::Actions& actions, const Tab& whole) {
    const SidebarCommandHooks& hooks = whole.interface->commands().sidebar;
    actions.removeStashes = [whole,
                             &hooks](const std::vector<std::shared_ptr<const StashRevision>>& stashes) {
        onTab(whole, [&](TabContext& c, SheetHost* host) {
            if (hooks.removeStashes)
                hooks.removeStashes(c, host, stashes);
        });
    };
    actions.removeLocalBranches = [whole,
                                   &hooks](const std::vector<std::shared_ptr<const LocalBranch>>& branches) {
        onTab(whole, [&](TabContext& c, SheetHost* host) {
            if (hooks.removeLocalBranches)
                hooks.removeLocalBranches(c, host, branches);
        });
    };
    actions.removeRemoteBranches =
        [whole, &hooks](const std::vector<std::shared_ptr<const RemoteBranch>>& branches) {
            onTab(whole, [&](TabContext& c, SheetHost* host) {
                if (hooks.removeRemoteBranches)
                    hooks.removeRemoteBranches(c, host, branches);
            });
        };
    actions.removeTags = [whole, &hooks](const std::vector<std::shared_ptr<const Tag>>& tags) {
        onTab(whole, [&](TabContext& c, SheetHost* host) {
            if (hooks.removeTags)
                hooks.removeTags(c, host, tags);
        });
    };
    // Opening a submodule or a worktree hands over no sheet host, so the host that onTab provides
    // is ignored here and in openWorktree.
    actions.openSubmodule = [whole, &hooks](const Submodule& submodule) {
        onTab(whole, [&](TabContext& c, SheetHost*) {
            if (hooks.openSubmodule)
                hooks.openSubmodule(c, submodule);
        });
    };
    actions.openWorktree = [whole, &hooks](const Worktree& worktree) {
        onTab(whole, [&](TabContext& c, SheetHost*) {
            if (hooks.openWorktree)
                hooks.openWorktree(c, worktree);
        });
    };
}

// The entries of the list shown after a branch drop, and the rename of a branch dropped on a folder. The
// sheets get copies of the dropped branches.
void connectDrops(SidebarDragAndDrop& dragAndDrop, const Tab& whole) {
    const SidebarCommandHooks& hooks = whole.interface->commands().sidebar;
    SidebarDragAndDrop::Actions& actions = dragAndDrop.actions;
    // The source may be of either kind and goes through copyOf; the destination is known to be
    // local and is copied directly.
    actions.mergeBranch = [whole, &hooks](const Branch& source, const LocalBranch& destination) {
        onTab(whole, [&](TabContext& c, SheetHost* host) {
            if (hooks.mergeBranch)
                hooks.mergeBranch(c, host, copyOf(source), std::make_shared<const LocalBranch>(destination));
        });
    };
    actions.rebase = [whole, &hooks](const LocalBranch& source, const Branch& onto) {
        onTab(whole, [&](TabContext& c, SheetHost* host) {
            if (hooks.rebaseBranch)
                hooks.rebaseBranch(c, host, std::make_shared<const LocalBranch>(source), copyOf(onto));
        });
    };
    // As in rebase, the first branch is the one that gets rebased and must be local; the second
    // may also be a remote one.
    actions.rebaseInteractive = [whole, &hooks](const LocalBranch& source, const Branch& destination) {
        onTab(whole, [&](TabContext& c, SheetHost* host) {
            if (hooks.rebaseInteractive)
                hooks.rebaseInteractive(c, host, std::make_shared<const LocalBranch>(source),
                                        copyOf(destination));
        });
    };
    actions.renameLocalBranch = [whole, &hooks](const LocalBranch& branch, const QString& newName) {
        onTab(whole, [&](TabContext& c, SheetHost* host) {
            if (hooks.renameLocalBranch)
                hooks.renameLocalBranch(c, host, std::make_shared<const LocalBranch>(branch), newName);
        });
    };
}

} // namespace

void RepositorySidebarActions::connect(SidebarController& bar, const RepositoryModelState& model,
                                       const RepositoryControllerHandles& tab, TabActions tabActions,
                                       const std::shared_ptr<SearchHost>& searchHost) {
    bar.view();
    // Each action holds the tab's controller while it runs; once the controller is gone, none does anything.
    const std::weak_ptr<const void> lifetime = model.lifetime_();
    // Dereferenced in the callbacks only after lifetime or whole was locked. It does not keep the
    // controller alive itself.
    TabViews* controller = &tab.interface;
    const std::weak_ptr<TabViews> whole = tab.controller;

    bar.repositoryController = tab.sidebarHost;
    // The command is looked up when the filter changes, so what counts is the hook set at that
    // time, not at the time of connect.
    bar.updateReferenceFilter = [whole](ReferenceFilterState filterState, const QString& name,
                                        bool exclusive) {
        const auto self = whole.lock();
        if (self && self->commands().tab.updateReferenceFilter)
            self->commands().tab.updateReferenceFilter(*self, filterState, name, exclusive);
    };
    bar.pinReference = [whole](const QString& fullReference, bool pin) {
        const auto self = whole.lock();
        if (self && self->commands().tab.pinReference)
            self->commands().tab.pinReference(*self, fullReference, pin);
    };

    NavigationOutlineViewManager& navigation = bar.navigation();
    navigation.repositoryController = tab.sidebarHost;
    // selectHead is copied into the lambda because tabActions is a parameter and ends with this
    // call; the same holds for the other functions taken from it below. The list is shown first,
    // and selectHead(true) then selects HEAD's commit in it and moves the keyboard focus there.
    navigation.actions.showAllCommits = [lifetime, controller, selectHead = tabActions.selectHead] {
        if (const auto alive = lifetime.lock()) {
            controller->showRevisionList(false);
            selectHead(true);
        }
    };
    navigation.actions.showLocalChanges = [lifetime, controller] {
        if (const auto alive = lifetime.lock())
            controller->showLocalChanges(false);
    };
    // The navigation is a part of bar, so bar is there whenever it asks.
    navigation.actions.clearReferenceSelection = [lifetime, &bar] {
        if (const auto alive = lifetime.lock(); alive && bar.selection())
            bar.selection()->clearSelection();
    };
    navigation.actions.showRepositorySettings = [lifetime, controller] {
        const auto alive = lifetime.lock();
        if (!alive)
            return;
        // Bound to the hook in the controller's commands, not to a copy, and tested because it may
        // be unset.
        if (const auto& show = controller->commands().repository.showRepositorySettings)
            show(*controller);
    };

    // The bar may have no selection or no drag and drop; their callbacks are then left out and the
    // rest is still connected.
    if (SidebarSelection* selection = bar.selection()) {
        selection->repositoryController = tab.sidebarHost;
        SidebarSelection::Actions& actions = selection->actions;
        actions.showRevisionList = [lifetime, controller] {
            if (const auto alive = lifetime.lock())
                controller->showRevisionList(false);
        };
        actions.selectCommits = [lifetime,
                                 select = tabActions.selectCommits](const std::vector<OidHandle>& commits) {
            if (const auto alive = lifetime.lock())
                select(commits);
        };
        // Answers the first of the commit's rows in the graph, so rows 7 and 12 give 7, and none
        // when the commit is not listed. model is captured by reference and read only after the
        // lock. Its revisionsDataSource_ must be set by the time the sidebar asks.
        actions.commitListRow = [lifetime, &model](OidHandle commit) -> std::optional<int> {
            const auto alive = lifetime.lock();
            if (!alive)
                return std::nullopt;
            const auto found = model.revisionsDataSource_->visualGraph()->rows({commit});
            if (found.rows.empty())
                return std::nullopt;
            return static_cast<int>(found.rows.front());
        };
        actions.selectRow = [lifetime, select = tabActions.selectRow](std::optional<int> row,
                                                                      const Sha& sha) {
            // The test is on the optional and not on the number, so row 0 is passed on as row 0,
            // while a missing row stays missing.
            if (const auto alive = lifetime.lock())
                select(row ? std::optional<int64_t>(*row) : std::nullopt, sha);
        };
        actions.selectRevision = [lifetime, controller](const Sha& sha) {
            if (const auto alive = lifetime.lock())
                controller->selectRevision(sha);
        };
        actions.applyStash = [lifetime, apply = tabActions.applyStash](const StashRevision& stash) {
            if (const auto alive = lifetime.lock())
                apply(stash);
        };
        actions.checkoutBranch = [lifetime, checkout = tabActions.checkoutBranch](const LocalBranch& branch) {
            if (const auto alive = lifetime.lock())
                checkout(branch);
        };
        // Null once the controller is gone, so the caller has to test the result.
        actions.sheetHost = [lifetime, controller]() -> SheetHost* {
            const auto alive = lifetime.lock();
            return alive ? controller->windowSheetHost() : nullptr;
        };
        actions.trackRemoteBranch = [whole, controller](const RemoteBranch& branch) {
            const auto self = whole.lock();
            // Locking whole also covers the raw controller pointer used for the sheet host in the
            // next line.
            if (self && self->commands().tab.trackRemoteBranch)
                self->commands().tab.trackRemoteBranch(*self, controller->windowSheetHost(), branch);
        };
        connectSidebarCommands(actions, Tab{whole, controller});
        // Here the sheet host comes from the caller and not from the tab's window, which is why
        // this does not go through onTab.
        actions.showCheckoutRevisionSheet = [whole](SheetHost* host, std::shared_ptr<const GitPoint> gitPoint,
                                                    const Sha& sha) {
            const auto self = whole.lock();
            if (self && self->commands().tab.showCheckoutRevisionSheet)
                self->commands().tab.showCheckoutRevisionSheet(*self, host, std::move(gitPoint), sha);
        };
    }
    // Drops get their own Tab, copied into each of their callbacks.
    if (SidebarDragAndDrop* dragAndDrop = bar.dragAndDrop()) {
        dragAndDrop->repositoryController = tab.sidebarHost;
        connectDrops(*dragAndDrop, Tab{whole, controller});
    }
    bar.setUpSearchTab(searchHost);
}

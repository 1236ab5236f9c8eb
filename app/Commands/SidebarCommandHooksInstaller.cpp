/*
 * Connects the sidebar's command hooks to the commands that carry them out. Each hook is a lambda
 * without captures that gets the tab and, where a sheet is involved, its host at call time, so one
 * installation serves every tab. Most hooks only pass their arguments on; the rest add a
 * precondition, supply extra data or wrap a single item in a list. Hosts are handed over untested,
 * and results are dropped.
 */
#include "Commands/SidebarCommandHooksInstaller.h"

#include "Commands/BranchReferenceSheetCommands.h"
#include "Commands/HistoryCommands.h"
#include "Commands/RebaseInteractiveCommands.h"
#include "Commands/RemoteSheetCommands.h"
#include "Commands/RepositoryMenuCommands.h"
#include "Commands/StashCommands.h"
#include "Commands/SubmoduleCommands.h"
#include "Commands/WorktreeCommands.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Git/Commands/Rebase/RebaseQuickActionPlan.h"
#include "Models/Reference.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryStatus.h"
#include "Models/Revision.h"
#include "Models/Submodule.h"
#include "Models/Worktree.h"

// Each assignment replaces the hook's previous value, so calling this again leaves the same hooks
// in place, and a hook set by other code beforehand is lost.
void installSidebarCommandHooks(TabCommands& commands) {
    SidebarCommandHooks& hooks = commands.sidebar;
    // Direction matters: source is merged into destination, and both are passed in that order.
    // Neither is tested for null here.
    hooks.mergeBranch = [](TabContext& controller, SheetHost* host, std::shared_ptr<const Branch> source,
                           std::shared_ptr<const LocalBranch> destination) {
        Merge::shared().execute(controller, host, std::move(source), std::move(destination));
    };
    hooks.rebaseBranch = [](TabContext& controller, SheetHost* host,
                            std::shared_ptr<const LocalBranch> branch, std::shared_ptr<const Branch> onto) {
        // The sheet reads the working tree's state from the status.
        if (controller.repositoryStatus())
            Rebase::shared().execute(controller, host, std::move(branch), std::move(onto));
    };
    // The source is tested because it is dereferenced for the call; without one nothing opens. The
    // destination is passed on as a pointer, null or not. SelectFirst is fixed here, whereas the
    // hook below lets its caller choose the action.
    hooks.rebaseInteractive = [](TabContext& controller, SheetHost* host,
                                 std::shared_ptr<const LocalBranch> source,
                                 std::shared_ptr<const Branch> destination) {
        if (source)
            RebaseInteractiveCommands::showInteractiveRebase(
                controller, host, *source, std::move(destination), RebaseInteractiveAction::SelectFirst{});
    };
    // The destination is a sha instead of a branch, and commitPoint() turns it into the form the
    // sheet takes. An empty optional is passed through as well and does not stop the command.
    hooks.rebaseInteractiveOntoCommit =
        [](TabContext& controller, SheetHost* host, std::shared_ptr<const LocalBranch> source,
           std::optional<Sha> destination, RebaseInteractiveAction::Value action) {
            if (source)
                RebaseInteractiveCommands::showInteractiveRebase(controller, host, *source,
                                                                 commitPoint(destination), std::move(action));
        };
    // The new name comes from the caller and is handed to the rename sheet, so the hook itself
    // renames nothing.
    hooks.renameLocalBranch = [](TabContext& controller, SheetHost* host,
                                 std::shared_ptr<const LocalBranch> branch, const QString& newName) {
        BranchReferenceSheetCommands::showRenameLocalBranchSheet(controller, host, std::move(branch),
                                                                 newName);
    };
    hooks.removeStashes = [](TabContext& controller, SheetHost* host,
                             std::vector<std::shared_ptr<const StashRevision>> stashes) {
        StashCommands::showRemoveStashSheet(controller, host, std::move(stashes));
    };
    hooks.removeLocalBranches = [](TabContext& controller, SheetHost* host,
                                   std::vector<std::shared_ptr<const LocalBranch>> branches) {
        BranchReferenceSheetCommands::showRemoveLocalBranchSheet(controller, host, std::move(branches));
    };
    // The local branches go with them, so that the sheet can offer to delete those that track them.
    hooks.removeRemoteBranches = [](TabContext& controller, SheetHost* host,
                                    std::vector<std::shared_ptr<const RemoteBranch>> branches) {
        // The list is copied out of the tab's current data, so the sheet owns its own vector of
        // shared pointers and a later reload does not alter it. While data or references are not
        // loaded the list is empty; the sheet is still requested, just with no local branches to
        // offer.
        const auto& data = controller.repositoryData();
        std::vector<std::shared_ptr<const LocalBranch>> locals;
        if (data && data->references())
            locals = data->references()->localBranches();
        RemoteSheetCommands::showRemoveRemoteBranchSheet(controller, host, std::move(branches),
                                                         std::move(locals));
    };
    hooks.removeTags = [](TabContext& controller, SheetHost* host,
                          std::vector<std::shared_ptr<const Tag>> tags) {
        BranchReferenceSheetCommands::showRemoveTagSheet(controller, host, std::move(tags));
    };
    // Takes references of mixed kinds through their common base type, unlike the hooks above,
    // which each take one kind.
    hooks.removeReferences = [](TabContext& controller, SheetHost* host,
                                std::vector<std::shared_ptr<const Reference>> references) {
        RemoveReference::shared().execute(controller, host, references);
    };
    // The command works on lists, so the single submodule is copied into a list of one; the
    // worktree hook below does the same. Neither takes a sheet host.
    hooks.openSubmodule = [](TabContext& controller, const Submodule& submodule) {
        OpenSubmodule::shared().openSubmodules(controller, {submodule});
    };
    hooks.openWorktree = [](TabContext& controller, const Worktree& worktree) {
        WorktreeCommands::openWorktrees(controller, {worktree});
    };
}

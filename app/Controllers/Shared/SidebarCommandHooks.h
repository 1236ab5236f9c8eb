#pragma once

// The commands behind the repository sidebar's double clicks, Delete key and branch drops, and the commit
// list's Delete key and commit drops, that live in the commands layer above them: the merge, rebase and
// interactive-rebase sheets of a branch dropped on another, the rename sheet of a branch dropped on a
// folder, the delete sheets of stashes, branches, remote branches and tags (and of a commit's references),
// the interactive rebase of a commit dropped in the commit list, and opening a submodule or a worktree as
// a tab. They are part of the tab's command table (TabCommands::sidebar), which
// Commands/SidebarCommandHooksInstaller.h fills; an entry that is not filled does nothing. Sheets open on
// host, nothing opens without one. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "Models/RebaseTodoList.h"
#include "Models/Sha.h"

class Branch;
class LocalBranch;
class Reference;
class RemoteBranch;
class TabContext;
class SheetHost;
class StashRevision;
class Submodule;
class Tag;
class Worktree;

struct SidebarCommandHooks {
    // Merges source into destination through the merge sheet.
    std::function<void(TabContext&, SheetHost* host, std::shared_ptr<const Branch> source,
                       std::shared_ptr<const LocalBranch> destination)>
        mergeBranch;
    // Rebases branch onto onto through the rebase sheet.
    std::function<void(TabContext&, SheetHost* host, std::shared_ptr<const LocalBranch> branch,
                       std::shared_ptr<const Branch> onto)>
        rebaseBranch;
    // Opens the interactive rebase of source onto destination, its first commit selected.
    std::function<void(TabContext&, SheetHost* host, std::shared_ptr<const LocalBranch> source,
                       std::shared_ptr<const Branch> destination)>
        rebaseInteractive;
    // Opens the interactive rebase of source onto the commit destination (none: from the root), opening
    // with action.
    std::function<void(TabContext&, SheetHost* host, std::shared_ptr<const LocalBranch> source,
                       std::optional<Sha> destination, RebaseInteractiveAction::Value action)>
        rebaseInteractiveOntoCommit;
    // Opens the rename sheet of branch with newName filled in.
    std::function<void(TabContext&, SheetHost* host, std::shared_ptr<const LocalBranch> branch,
                       const QString& newName)>
        renameLocalBranch;

    std::function<void(TabContext&, SheetHost* host,
                       std::vector<std::shared_ptr<const StashRevision>> stashes)>
        removeStashes;
    std::function<void(TabContext&, SheetHost* host,
                       std::vector<std::shared_ptr<const LocalBranch>> branches)>
        removeLocalBranches;
    std::function<void(TabContext&, SheetHost* host,
                       std::vector<std::shared_ptr<const RemoteBranch>> branches)>
        removeRemoteBranches;
    std::function<void(TabContext&, SheetHost* host, std::vector<std::shared_ptr<const Tag>> tags)>
        removeTags;
    // The delete sheet that suits references (the references of one commit): a branch's, a remote branch's
    // or a tag's; nothing for the checked-out branch or a mix that no sheet takes.
    std::function<void(TabContext&, SheetHost* host,
                       std::vector<std::shared_ptr<const Reference>> references)>
        removeReferences;

    // Opens the submodule, or the worktree, as a tab of its own.
    std::function<void(TabContext&, const Submodule& submodule)> openSubmodule;
    std::function<void(TabContext&, const Worktree& worktree)> openWorktree;
};

#pragma once

// The commands behind the repository sidebar's double clicks, Delete key and branch drops that live in the
// commands layer above the sidebar: the merge, rebase and interactive-rebase sheets of a branch dropped
// on another, the rename sheet of a branch dropped on a folder, the delete sheets of stashes, branches,
// remote branches and tags, and opening a submodule or a worktree as a tab. The application installs the
// entries once at start-up (Commands/SidebarCommandHooksInstaller.h); an entry that is not installed does
// nothing. Sheets open on host, nothing opens without one. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QString>

class Branch;
class LocalBranch;
class RemoteBranch;
class RepositoryController;
class SheetHost;
class StashRevision;
class Submodule;
class Tag;
class Worktree;

struct SidebarCommandHooks {
    // Merges source into destination through the merge sheet.
    std::function<void(RepositoryController&, SheetHost* host, std::shared_ptr<const Branch> source,
                       std::shared_ptr<const LocalBranch> destination)>
        mergeBranch;
    // Rebases branch onto onto through the rebase sheet.
    std::function<void(RepositoryController&, SheetHost* host, std::shared_ptr<const LocalBranch> branch,
                       std::shared_ptr<const Branch> onto)>
        rebaseBranch;
    // Opens the interactive rebase of source onto destination, its first commit selected.
    std::function<void(RepositoryController&, SheetHost* host, std::shared_ptr<const LocalBranch> source,
                       std::shared_ptr<const Branch> destination)>
        rebaseInteractive;
    // Opens the rename sheet of branch with newName filled in.
    std::function<void(RepositoryController&, SheetHost* host, std::shared_ptr<const LocalBranch> branch,
                       const QString& newName)>
        renameLocalBranch;

    std::function<void(RepositoryController&, SheetHost* host,
                       std::vector<std::shared_ptr<const StashRevision>> stashes)>
        removeStashes;
    std::function<void(RepositoryController&, SheetHost* host,
                       std::vector<std::shared_ptr<const LocalBranch>> branches)>
        removeLocalBranches;
    std::function<void(RepositoryController&, SheetHost* host,
                       std::vector<std::shared_ptr<const RemoteBranch>> branches)>
        removeRemoteBranches;
    std::function<void(RepositoryController&, SheetHost* host, std::vector<std::shared_ptr<const Tag>> tags)>
        removeTags;

    // Opens the submodule, or the worktree, as a tab of its own.
    std::function<void(RepositoryController&, const Submodule& submodule)> openSubmodule;
    std::function<void(RepositoryController&, const Worktree& worktree)> openWorktree;

    static SidebarCommandHooks& shared() {
        static SidebarCommandHooks hooks;
        return hooks;
    }
};

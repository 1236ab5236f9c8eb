#pragma once

// "Copy Path" of a worktree's context menu: puts the worktree's folder on the clipboard as plain text,
// exactly as the worktree stores it. One shared command object for the whole run; the menu item holds it
// weakly with a copy of the worktree.

#include <memory>

#include "Models/Worktree.h"

class MenuItemWithActionHandler;
class QObject;

class CopyWorktreePath {
public:
    static const std::shared_ptr<CopyWorktreePath>& shared();

    // Replaces everything on the clipboard with the worktree's path.
    void execute(const Worktree& worktree) const;

    // The "Copy Path" item for one worktree; it does nothing once the command object is gone.
    static MenuItemWithActionHandler* menuItem(const Worktree& worktree, QObject* parent);
};

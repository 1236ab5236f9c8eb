#pragma once

// The entries of the toolbar's menus that reach the commands, built for the tab each time a menu opens.
// The branch menu: "New Branch…" and "New Worktree…", then, when the repository has them, the git-flow
// section (start a feature, release or hotfix; finish the current one) and the lean-branching section
// (start a branch on the main branch, sync the current branch, finish it into the local main); it stays
// empty until the tab has read its repository. The open-in menu's items after the terminal and the file
// manager: the installed editors for the working tree, the remotes' pages and the repository's custom
// commands. Entries hold the tab weakly. Main thread.

class QMenu;
class TabContext;
class SheetHost;

namespace ToolbarMenuItems {

// Appends the entries to menu; sheets go to host, which outlives the menu (the window that shows it).
void fillBranchMenu(TabContext& controller, SheetHost* host, QMenu& menu);
void fillOpenInMenu(TabContext& controller, QMenu& menu);

} // namespace ToolbarMenuItems

#pragma once

// What the commit details do with the files they list, through the commands that carry it out: the
// changed-file menu of the changes tab (open with, external diff, reset, blame, save as, LFS lock, opening
// a submodule, the repository's file commands) and the file tree's desktop integration (default application,
// open with, reveal). The details pane lies below the commands, so the tab installs these into each pane it
// shows: the one under the commit list, and those of the separate commit windows and the pop-up. Main thread.

class TabContext;
class RevisionDetailsController;

namespace RevisionDetailsFileActions {

// Fills the pane's hooks for the repository of controller; they do nothing once it is gone.
void install(TabContext& controller, RevisionDetailsController& details);

} // namespace RevisionDetailsFileActions

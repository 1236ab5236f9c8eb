#pragma once

// The commands of worktrees and submodules: create a linked worktree and delete one, open worktrees as
// tabs, add a submodule, update submodules and delete one. A sheet is presented on host; an error goes to
// the tab's error window, then the model is read again (after the create and add sheets also when they
// were cancelled; after a deleted worktree, whose tab closes, only on success). Nothing happens while the
// repository is not open or without a host. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "Models/GitResult.h"
#include "Models/Submodule.h"
#include "Models/Worktree.h"

class AddSubmoduleController;
class QAction;
class QMenu;
class AlertSheetController;
class CreateWorktreeController;
class Job;
class RemoveWorktreeController;
class TabContext;
class SheetHost;

namespace WorktreeCommands {

// None without local branches. The new worktree opens as a tab after the repository's.
std::shared_ptr<CreateWorktreeController> showCreateWorktreeSheet(TabContext& controller, SheetHost* host);
std::shared_ptr<RemoveWorktreeController> showRemoveWorktreeSheet(TabContext& controller, SheetHost* host,
                                                                  const Worktree& worktree);
// Each worktree in its own main-queue turn, as a tab after the repository's; one that cannot be opened
// is skipped.
void openWorktrees(TabContext& controller, const std::vector<Worktree>& worktrees);

// clipboardText (the clipboard's text by default) prefills the URL.
std::shared_ptr<AddSubmoduleController>
showAddSubmoduleSheet(TabContext& controller, SheetHost* host,
                      const std::optional<QString>& clipboardText = std::nullopt);

// The job "Updating submodule" ("Updating <k> submodules"). With a completion, it alone gets the result;
// otherwise an error goes to the error window and the status is read again.
std::shared_ptr<Job> updateSubmodules(TabContext& controller, const std::vector<Submodule>& submodules,
                                      std::function<void(const GitResult<>&)> completion = {});

// Appends "Update '<path>'" ("Update <k> submodules") to menu; choosing it runs updateSubmodules without
// a completion while the repository controller exists.
QAction* addUpdateSubmodulesMenuItem(QMenu& menu, TabContext& controller,
                                     const std::vector<Submodule>& submodules);
// Appends, after a separator, "Delete '<path>'…", which asks through removeSubmodule on host.
QAction* addRemoveSubmoduleMenuItem(QMenu& menu, TabContext& controller, SheetHost* host,
                                    const Submodule& submodule);

// Asks first; on "Delete" the submodule is deinitialised with force and removed as a job of the tab; then
// everything is read again, or the error is shown.
std::shared_ptr<AlertSheetController> removeSubmodule(TabContext& controller, SheetHost* host,
                                                      const Submodule& submodule);

} // namespace WorktreeCommands

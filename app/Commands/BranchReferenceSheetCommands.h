#pragma once

// The commands that open the sheets renaming and deleting local branches, creating and deleting tags and
// checking a local or remote branch out as a new worktree, and what each does when its sheet has ended:
// an error goes to the tab's error window, then the parts of the model the sheet changed are read again,
// selecting the commit of the first reference. Each presents its sheet on host; nothing happens without a
// host or while the repository is not open. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Models/GitPoint.h"
#include "Models/Reference.h"

class CheckoutBranchAsWorktreeController;
class CheckoutRemoteBranchAsWorktreeController;
class CreateTagController;
class RemoveLocalBranchController;
class RemoveTagController;
class RenameLocalBranchWindowController;
class TabContext;
class SheetHost;
class UserDefaults;

namespace BranchReferenceSheetCommands {

// newName is proposed in place of the branch's own name (a drop into a branch folder).
std::shared_ptr<RenameLocalBranchWindowController>
showRenameLocalBranchSheet(TabContext& repositoryController, SheetHost* host,
                           std::shared_ptr<const LocalBranch> branch,
                           std::optional<QString> newName = std::nullopt);

// For exactly one branch the worktree that has it checked out is offered too; when the sheet removed it,
// that worktree's tab closes.
std::shared_ptr<RemoveLocalBranchController>
showRemoveLocalBranchSheet(TabContext& repositoryController, SheetHost* host,
                           std::vector<std::shared_ptr<const LocalBranch>> branches);

// At gitPoint, or without one the active branch or else the commit at HEAD.
std::shared_ptr<CreateTagController> showCreateTagSheet(TabContext& repositoryController, SheetHost* host,
                                                        std::shared_ptr<const GitPoint> gitPoint = nullptr,
                                                        UserDefaults* defaults = nullptr);

std::shared_ptr<RemoveTagController> showRemoveTagSheet(TabContext& repositoryController, SheetHost* host,
                                                        std::vector<std::shared_ptr<const Tag>> tags);

// The new worktree opens as a tab of the window manager.
std::shared_ptr<CheckoutBranchAsWorktreeController>
showCheckoutBranchAsWorktreeSheet(TabContext& repositoryController, SheetHost* host,
                                  std::shared_ptr<const LocalBranch> branch);
// Through the first local branch that tracks remoteBranch, else a new tracking branch.
std::shared_ptr<CheckoutRemoteBranchAsWorktreeController>
showCheckoutRemoteBranchAsWorktreeSheet(TabContext& repositoryController, SheetHost* host,
                                        std::shared_ptr<const RemoteBranch> remoteBranch);

} // namespace BranchReferenceSheetCommands

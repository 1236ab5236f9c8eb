#pragma once

// The commands that open the remote sheets of a repository tab (push, fetch, push several branches,
// delete remote branches, push one or several tags) and what each does when its sheet has ended; also the
// push without a sheet that the error window and the commit view try first. Each presents its sheet on
// host, the sheets of the tab's window; nothing happens without a host or while the repository is not
// open (no module; for the sheets that list the model's references, no snapshot either). Main thread.

#include <memory>
#include <optional>
#include <vector>

#include "Controllers/Shared/TabAction.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

struct TabCommands;

class CheckoutAndSyncController;
class PullWindowController;
class PushMultipleTagsController;
class PushTagController;
class PushWindowController;
class FetchWindowController;
class PushMultipleBranchesWindowController;
class RemoveRemoteBranchController;
class TabContext;
class SheetHost;
class TarnSheetController;
class RepositoryTabHost;
class UserDefaults;

namespace RemoteSheetCommands {

// The push sheet, preselecting remote and localBranch when given; its end needs nothing more (the push job
// reports for itself).
std::shared_ptr<PushWindowController> showPushSheet(TabContext& repositoryController, SheetHost* host,
                                                    std::optional<Remote> remote = std::nullopt,
                                                    std::shared_ptr<const LocalBranch> localBranch = nullptr,
                                                    UserDefaults* defaults = nullptr);
// Pushes the checked-out branch to its upstream at once, as a job, when it has one on a configured remote;
// false otherwise (the push sheet is needed then).
bool pushWithoutSheet(TabContext& repositoryController);

// Fetches remote, or without one "origin", else the first remote as configured now (all remotes when the
// fetch sheet remembered so), as a job; false when no remote is known (the fetch sheet is needed then).
bool fetchWithoutSheet(TabContext& repositoryController, std::optional<Remote> remote = std::nullopt);

// The pull sheet, preselecting remoteBranch when given; its end needs nothing more (the pull job reports
// for itself).
std::shared_ptr<PullWindowController>
showPullSheet(TabContext& repositoryController, SheetHost* host,
              std::shared_ptr<const RemoteBranch> remoteBranch = nullptr, UserDefaults* defaults = nullptr);
// Pulls at once, as a job, with the options the pull sheet remembered: remoteBranch when its remote is
// configured, else the checked-out branch's upstream, read afresh. False when it cannot settle what to pull
// (the pull sheet is needed then); true once settled, also when the tab has no job queue to run it on.
bool pullWithoutSheet(TabContext& repositoryController,
                      std::shared_ptr<const RemoteBranch> remoteBranch = nullptr,
                      UserDefaults* defaults = nullptr);
// Brings localBranch up to its upstream by a fast-forward only, as a job; nothing happens without a
// snapshot, an upstream among its remote branches, the upstream's remote, or a job queue.
void fastForwardPull(TabContext& repositoryController, const std::shared_ptr<const LocalBranch>& localBranch);

// The sheet that checks out localBranch and brings it level with remoteBranch, its drifted-apart
// remote-tracking branch; when it has ended, an error goes to the error window and everything is read again.
std::shared_ptr<CheckoutAndSyncController>
showCheckoutAndSyncSheet(TabContext& repositoryController, SheetHost* host,
                         std::shared_ptr<const LocalBranch> localBranch,
                         std::shared_ptr<const RemoteBranch> remoteBranch);

std::shared_ptr<FetchWindowController> showFetchSheet(TabContext& repositoryController, SheetHost* host,
                                                      std::optional<Remote> remote = std::nullopt,
                                                      UserDefaults* defaults = nullptr);

std::shared_ptr<PushMultipleBranchesWindowController>
pushMultipleBranches(TabContext& repositoryController, SheetHost* host, const Remote& remote,
                     std::vector<std::shared_ptr<const LocalBranch>> branches);

// Callers pass all local branches of the repository. When the sheet has ended: an error goes to the error
// window, then everything is read again, selecting the first branch's commit.
std::shared_ptr<RemoveRemoteBranchController>
showRemoveRemoteBranchSheet(TabContext& repositoryController, SheetHost* host,
                            std::vector<std::shared_ptr<const RemoteBranch>> branches,
                            std::vector<std::shared_ptr<const LocalBranch>> localBranches);
void removeRemoteBranchSheetDidEnd(const TarnSheetController& sheet, TabContext& repositoryController,
                                   const std::vector<std::shared_ptr<const RemoteBranch>>& branches);

// When a tag sheet has ended: an error goes to the error window, then everything is read again, keeping
// the commit list's selection (the push itself may still run).
std::shared_ptr<PushTagController> showPushTagSheet(TabContext& repositoryController, SheetHost* host,
                                                    std::shared_ptr<const Tag> tag,
                                                    std::optional<Remote> defaultRemote);
std::shared_ptr<PushMultipleTagsController> pushMultipleTags(TabContext& repositoryController,
                                                             SheetHost* host, const Remote& remote,
                                                             std::vector<std::shared_ptr<const Tag>> tags);
void pushMultipleTagsSheetDidEnd(const TarnSheetController& sheet, TabContext& repositoryController);

// The window's fetch, pull and push actions for the tab: quick tries the fetch, pull or push without a
// sheet first (the sheet opens only when that declines).
// True when the action was one of these; the handlers installHooks() installs for them call it.
bool performTabAction(RepositoryTabHost& tab, TabAction action, bool quick);

// Fills the push entries of RepositoryCommandHooks (the error window's and the commit view's push) and
// installs the window's fetch, pull and push handlers, which enables those menu items and buttons.
void installHooks(TabCommands& commands);

} // namespace RemoteSheetCommands

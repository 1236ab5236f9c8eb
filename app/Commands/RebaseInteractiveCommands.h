#pragma once

// The entry to the interactive rebase: the commit list's menu items (for one commit the single "rebase to
// here" item, or the submenu with the quick actions; for several commits squash and drop), the walks over
// the loaded commit rows that decide which items are offered, and the opening of the rebase sheet on a
// tab. The quick actions' destinations and opening actions are Git/Commands/Rebase/RebaseQuickActionPlan.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QMenu>
#include <QString>

#include "Git/Commands/Rebase/RebaseQuickActionPlan.h"

class TabContext;
class SheetHost;
class LocalBranch;
class RebaseInteractiveController;

namespace RebaseInteractiveCommands {

// One loaded row of the commit list: its commit and its parents (first parent first).
struct CommitRow {
    uint32_t handle = 0;
    std::vector<uint32_t> parents;
};

// Whether a commit with two or more parents lies between the branch tip and commit (both included, up
// to where the two walks meet).
bool hasMergeCommits(uint32_t tip, uint32_t commit, const std::vector<CommitRow>& rows);
// Whether every row's only parent is the next row's commit (rows newest first).
bool isLinearChain(const std::vector<CommitRow>& rows);

// What the menu for one commit needs to know about it.
struct OneCommit {
    QString branchName;
    bool isReachable = false;
    bool hasMergeCommits = false;
    bool isHead = false;
    bool hasParent = false;
};
using Chosen = std::function<void(RebaseQuickAction)>;
void addMenuItems(QMenu& menu, const OneCommit& commit, const Chosen& chosen);
// For several commits: nothing when one is not reachable; squash only for a linear chain.
void addMenuItems(QMenu& menu, bool allReachable, bool linearChain, const Chosen& chosen);

// Opens the rebase sheet of source onto destination (none: from the root) with the opening action on
// host; the tab refreshes afterwards and shows an error the rebase ended with. A source that is not
// checked out is checked out first by a job of the tab: the sheet opens on the tab's window once that
// has gone through (none is returned then), and a checkout that fails shows its error instead.
std::shared_ptr<RebaseInteractiveController>
showInteractiveRebase(TabContext& repositoryController, SheetHost* host, const LocalBranch& source,
                      std::shared_ptr<const GitPoint> destination, RebaseInteractiveAction::Value action);

// Plans the quick action for commits (newest first) and opens the sheet; nothing when it does not apply.
std::shared_ptr<RebaseInteractiveController> runQuickAction(TabContext& repositoryController, SheetHost* host,
                                                            const LocalBranch& source,
                                                            RebaseQuickAction action,
                                                            const std::vector<Sha>& commits);

} // namespace RebaseInteractiveCommands

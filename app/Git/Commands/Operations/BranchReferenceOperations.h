#pragma once

// The git steps of the sheets that rename and delete local branches, create and delete tags and check a
// branch out as a new worktree, and the worktree path rules: each operation runs its steps in order on a
// job's thread, reports
// each step's text through a status callback, and keeps the copies of the pinned references and of the
// reference filter up to date with what was renamed or deleted. A body stops at the first failing step;
// what ran before stays done (an operation of several steps says whether a step before the failing one
// changed the repository), and the caller stores the two lists only after a full success. No widget is
// touched here.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"
#include "Models/StepsResult.h"

namespace BranchReferenceOperations {

// The copies of the repository's pinned references and of the worktree's reference filter (full names).
struct ReferenceLists {
    QStringList pinned;
    QStringList filter;

    // A pin of from becomes a pin of to; the first filter entry equal to from becomes to.
    void move(const QString& from, const QString& to);
    // from loses its pin and its first filter entry.
    void drop(const QString& fullReference);
};

// Shows a step's text; may be empty.
using StatusCallback = std::function<void(const QString&)>;

struct RenameBranchRequest {
    QString oldName;
    QString newName;
    // The upstream to rename on its remote too, and the id the user saw for it: the old branch is deleted
    // on the remote only while it still points there, so that commits pushed by others are never lost.
    std::shared_ptr<const RemoteBranch> remoteBranch;
    QString expectedRemoteId;
};

// "branch -m"; then, with a remote branch, one push that creates the new name and deletes the old one
// under the lease, and the new upstream. The lists follow the local and the remote branch. A failure of
// the remote steps comes with the local branch renamed.
StepsResult renameBranch(JobMonitor& monitor, const GitModule& gitModule, const RenameBranchRequest& request,
                         ReferenceLists& lists, const StatusCallback& status);

struct DeleteBranchesRequest {
    std::vector<std::shared_ptr<const LocalBranch>> branches;
    // The remote branches the deleted ones track are deleted too.
    bool deleteRemote = false;
    std::vector<std::shared_ptr<const RemoteBranch>> remoteBranches;
    std::vector<Remote> remotes;
    // Absolute path of the worktree to remove first.
    std::optional<QString> worktreePath;
    // How many commits that are on no other branch the user agreed to lose (see lostCommitCount).
    int confirmedLostCommits = 0;
};

// The upstream branch of branch among remoteBranches, if any.
std::shared_ptr<const RemoteBranch>
upstreamBranch(const LocalBranch& branch,
               const std::vector<std::shared_ptr<const RemoteBranch>>& remoteBranches);

// The commits that deleting the branches (and, with deleteRemote, their upstreams) would leave to the
// reflog alone: reachable from the branches and from no other reference (branch, remote-tracking branch,
// tag, stash) nor from this worktree's HEAD.
GitResult<int> lostCommitCount(const GitModule& gitModule, const DeleteBranchesRequest& request);

// Worktree, then one "branch --delete", then one push per remote. The deletion is forced only when the
// commits it loses are no more than the user agreed to lose; more than that fails before anything is
// deleted. Where nothing is lost but git keeps a branch that is not merged into HEAD (its commits being on
// another branch), that branch is deleted by force. A failing remote does not stop the others; a remote
// that is no longer configured is reported as a failure. The last failure is the result.
GitResult<> deleteBranches(JobMonitor& monitor, const GitModule& gitModule,
                           const DeleteBranchesRequest& request, ReferenceLists& lists,
                           const StatusCallback& status);

struct CreateTagRequest {
    QString name;
    std::optional<QString> message;
    // A commit id or a full reference; a tag's full reference is followed by "^{}".
    QString target;
    std::optional<QString> signingKey;
    bool push = false;
    std::vector<Remote> remotes;
};

// Creates the annotated tag, then pushes it to every remote in order; the first failed push is the result,
// a canceled one included, with the tag made.
StepsResult createTag(JobMonitor& monitor, const GitModule& gitModule, const CreateTagRequest& request,
                      const StatusCallback& status);

// Deletes tags on the remotes, then locally; on success they leave the lists.
GitResult<> deleteTags(JobMonitor& monitor, const GitModule& gitModule,
                       const std::vector<std::shared_ptr<const Tag>>& tags,
                       const std::vector<Remote>& remotes, ReferenceLists& lists);

// The folder beside the main working tree that holds proposed worktrees: "<tree>-worktrees".
QString worktreesContainer(const GitModule& gitModule);
// container + branch name with every "/" made "-".
QString proposedWorktreePath(const QString& container, const QString& branchName);
// The path as the field shows it: "~/" and the path relative to home.
QString homeRelativeText(const QString& path, const QString& home);
// The typed text trimmed, "~" expanded to home, a relative path taken from workingTree (never the
// process's folder), without a trailing "/". Empty for blank text.
QString resolveWorktreePath(const QString& text, const QString& workingTree, const QString& home);

struct AddWorktreeRequest {
    QString path;
    // The local branch to check out; none makes a new tracking branch newBranchName of remoteBranchName.
    std::optional<QString> localBranchName;
    QString newBranchName;
    QString remoteBranchName;
};

// "worktree add"; then the new worktree's repository, which starts with copied worktree settings
// (settingsSource's, without the draft message) when settingsSource is given. The job's message names the
// branch checked out.
GitResult<std::shared_ptr<const GitModule>> addWorktree(JobMonitor& monitor, const GitModule& gitModule,
                                                        const AddWorktreeRequest& request,
                                                        const GitModule* settingsSource);

} // namespace BranchReferenceOperations

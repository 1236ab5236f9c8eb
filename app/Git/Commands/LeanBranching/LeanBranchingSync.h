#pragma once

// The lean-branching sync: a resumable state machine (state in SyncState.h) that brings a branch up to
// date in six steps, each of which records the next one only after it succeeded:
//   0 stash        put the local changes aside, when there were any
//   1 upstream     rebase the branch onto its upstream (merges kept) and record the first-parent path from
//                  its tip down to the upstream's commit
//   2 main         rebase it onto the main branch
//   3 move         push the commit that now stands where the upstream's old tip stood onto the upstream,
//                  replacing it only while the remote is still at that old tip
//   4 submodules   update them, when there are any
//   5 apply stash  pop the stash made in step 0 and drop the state
// A failed step (a rebase that stops on conflicts included) is run again from its beginning when the sync
// is continued; a rebase continued by the user finds the branch up to date. Everything here blocks on the
// job's thread; git's output and the step headers go to the job's monitor.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/LeanBranching/SyncState.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RevisionStorage.h"
#include "Models/Sha.h"

// What a sync begins with: the full reference names and the facts read when it starts.
struct SyncBeginning {
    QString localMain;
    QString main;
    QString branch;
    Sha branchCommit;
    std::optional<QString> upstream;
    bool hasTrackedChanges = false;
    bool updateSubmodules = false;
};

namespace LeanBranching {

// "Tarn sync autostash " and the date and time (medium date, short time).
QString autostashMessage(const QDateTime& now = QDateTime::currentDateTime());

// The beginning that the repository gives now (its references and status, not an older snapshot):
// the checked-out branch, the local main (configuredMain or the usual names), the main branch and the
// branch's upstream. A detached HEAD or a repository without a local main is an error that says so.
GitResult<SyncBeginning> currentBeginning(const GitModule& gitModule,
                                          const std::optional<QString>& configuredMain,
                                          const CommitStore& commitStore, bool updateSubmodules);

// Fetches the remotes that the checked-out branch's and the local main's upstreams belong to, so that the
// sync works with what the remote has now rather than with the last fetch. A remote that cannot be fetched
// (the machine offline, the server gone) leaves its last fetch to sync with: its failure goes to the
// monitor and its name to the list given back. Only a canceled job, or references or remotes that cannot
// be read, fail.
GitResult<QStringList> fetchUpstreams(const std::shared_ptr<const GitModule>& gitModule,
                                      const std::optional<QString>& configuredMain,
                                      const CommitStore& commitStore, JobMonitor& monitor);

// What a finished sync did, for the job's message: "Synced 'feature' with 'develop'", or "'feature' was
// already in sync with 'develop'" when the branch is still at the commit it began with; followed by
// "as of the last fetch: 'origin' could not be fetched" when unfetched names remotes.
QString outcome(const GitModule& gitModule, const SyncBeginning& beginning, const QStringList& unfetched);

// Creates the state directory and writes the beginning; "next-step" is 0.
GitResult<> begin(const GitModule& gitModule, const SyncBeginning& beginning, JobMonitor& monitor);

// Runs the pending steps until the sync ends (success) or a step fails (its failure, after the submodules
// were updated when there are any).
GitResult<> runSteps(const GitModule& gitModule, const CommitStore& commitStore,
                     const SubmodulesToUpdate& submodules, const std::optional<QString>& signingKey,
                     JobMonitor& monitor);

GitResult<> stashChanges(const GitModule& gitModule, const CommitStore& commitStore, JobMonitor& monitor);
GitResult<> syncWithUpstream(const GitModule& gitModule, const CommitStore& commitStore,
                             const std::optional<QString>& signingKey, JobMonitor& monitor);
GitResult<> syncWithMain(const GitModule& gitModule, const std::optional<QString>& signingKey,
                         JobMonitor& monitor);
GitResult<> moveUpstream(const GitModule& gitModule, const CommitStore& commitStore, JobMonitor& monitor);
GitResult<> applyStash(const GitModule& gitModule, const CommitStore& commitStore, JobMonitor& monitor);

// The arguments of the rebase of steps 1 and 2: a signing prefix, "rebase", target, "--gpg-sign=<key>",
// "--rebase-merges".
QStringList rebaseArguments(const QString& target, const std::optional<QString>& signingKey);

// The first-parent path of a walk from tip down to stop: one 0 per step. Empty when tip is stop, and empty
// (logged) when a commit on the path has no parent or is not in the walk.
std::vector<int> remotePosition(const RevisionStorage& walk, OidHandle tip, OidHandle stop);
// The commit at the end of the path positions from tip; none when the path leaves the walk or a parent
// number names a parent that a commit lacks, and none for an empty path.
std::optional<OidHandle> findCommit(const RevisionStorage& walk, OidHandle tip,
                                    const std::vector<int>& positions);

// Whether git has a rebase in progress (its state folder, of either backend, is there).
bool rebaseInProgress(const GitModule& gitModule);

// Drops a pending sync, after the user aborted its conflict or the sync itself. The stash it made is popped
// again when no rebase is left in progress; when that cannot be done the failure says which stash holds
// the changes.
GitResult<> abortSync(const GitModule& gitModule, const CommitStore& commitStore, JobMonitor& monitor);

} // namespace LeanBranching

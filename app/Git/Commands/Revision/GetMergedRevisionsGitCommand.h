#pragma once

// The commits a merge joins into the history, for the tooltip of a merge point of the commit graph: the
// merge, the commits of the line it merged and of its own line, down to and including the first commit
// that both lines share, listed in git's topological order (a commit after all of its children, the
// merged line before the merge's own line). The walk is bounded and cancellable: a merge of unrelated
// histories (or of very long lines) stops after a fixed number of commits rather than walking the whole
// history on every hover, and canceling the job's monitor ends the library's read between and within
// pages.

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/OidHandle.h"
#include "Models/RevisionStorage.h"
#include "Models/Sha.h"

namespace GetMergedRevisionsGitCommand {

// The most commits a walk collects.
constexpr size_t defaultLimit = 2000;

struct MergedRevisions {
    std::shared_ptr<const RevisionStorage> storage;
    // The walk stopped at its limit before the two lines met.
    bool truncated = false;
};

// One walked commit and its parents in the commit's parent order.
struct WalkedCommit {
    OidHandle handle = 0;
    std::vector<OidHandle> parents;
};

// The commits of merge; canceled when the monitor is canceled; a failure when the repository does not hold
// merge.
GitResult<MergedRevisions> execute(const GitModule& gitModule, const Sha& merge,
                                   const CommitStore& commitStore, JobMonitor& monitor,
                                   size_t limit = defaultLimit);

// Collects from commits (the walk from the merge, newest first, each after its children) the ones the
// merge joins: a commit that stands on neither line (the merge, or one only a third parent reaches) puts
// its first parent on the first line and its second on the second; a commit on one line puts its parents
// on that line; the first commit on both lines ends the walk. Returns whether it ended (false: more
// commits are needed, or the limit was reached; limitReached tells which).
struct Selection {
    std::vector<WalkedCommit> commits;
    bool finished = false;
    bool limitReached = false;
};
class MergeLineWalk {
public:
    explicit MergeLineWalk(size_t limit)
        : limit_(limit) {}
    // Takes the next walked commit; false once the walk needs no more.
    bool take(WalkedCommit commit);
    Selection& selection() { return selection_; }

private:
    size_t limit_;
    Selection selection_;
    std::unordered_set<OidHandle> firstLine_;
    std::unordered_set<OidHandle> secondLine_;
};

// commits (the first the merge) in git's topological order: a stack of commits whose children among
// commits have all been listed, started with the first commit, each parent pushed in parent order once
// its last child is listed, so the merged line follows the merge before its own line.
std::vector<WalkedCommit> topologicalOrder(std::vector<WalkedCommit> commits);

} // namespace GetMergedRevisionsGitCommand

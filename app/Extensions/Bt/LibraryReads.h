#pragma once

// Thin wrappers of the library's reads: C records become application values, library failures become
// GitResult failures. All are synchronous and meant for job threads. A module that was not opened through
// the library (no btRepoPath) cannot be read this way and fails with a bug error.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "Extensions/Bt/BtRecord.h"
#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Head.h"
#include "Models/ReferenceStorage.h"
#include "Models/Revision.h"
#include "Models/RevisionStorage.h"
#include "Models/Sha.h"
#include "bt.h"

// The module's library record, or a bug error for a module that was not opened through the library.
GitResult<const BtRepoPath*> libraryRepoPath(const GitModule& gitModule);

// HEAD of gitDirectory (a repository's or a linked worktree's own git directory), not resolved further;
// the library's failure comes back unchanged. Needs no opened module.
GitResult<Head> readHead(const QString& gitDirectory);

// HEAD's symbolic target (such as "refs/heads/main") in gitDirectory; nothing for a detached HEAD or when
// it cannot be read, which is no failure here (nothing is logged).
std::optional<QString> tryReadHeadTarget(const QString& gitDirectory);

// Whether the working tree (workTree, the folder git works on) or the index differs from HEAD (untracked
// files aside).
GitResult<bool> readRepositoryIsDirty(const GitModule& gitModule, const QString& workTree);

// The stashes, newest first, with their authors (one shared UserIdentity per person), dates and summaries.
GitResult<std::vector<std::shared_ptr<const StashRevision>>> readStashes(const GitModule& gitModule,
                                                                         const CommitStore& commitStore);

// The committer date of every commit handle, in the same order.
GitResult<std::vector<QDateTime>> readCommitterDates(const GitModule& gitModule,
                                                     const std::vector<OidHandle>& handles,
                                                     const CommitStore& commitStore);

// The target of each of the full reference names, interned in commitStore (none for a name that is no
// reference; where the library lists a name twice the last wins), tags left out; nothing when the list
// cannot be read, which is no failure here (nothing is logged).
std::optional<std::vector<std::optional<OidHandle>>>
tryReadReferenceTargets(const GitModule& gitModule, const QStringList& names, const CommitStore& commitStore);

// The commits from both left and right down to and including the first commit that both reach (when one
// is in the history of the other, that one ends the walk), in date order, as a page with timestamp.
GitResult<std::shared_ptr<const RevisionStorage>> readCommitsBetween(const GitModule& gitModule,
                                                                     const Sha& left, const Sha& right,
                                                                     const CommitStore& commitStore,
                                                                     int64_t timestamp);

// The whole content of a blob; the zero id gives empty content without asking the library.
GitResult<QByteArray> readBlob(const GitModule& gitModule, const Sha& sha);

// A blob's size without its content; the zero id gives no value without asking the library.
GitResult<std::optional<int64_t>> readBlobSize(const GitModule& gitModule, const Sha& sha);

// One pair's counts: the commits reachable from the pair's left handle but not from its right one, then
// the other way round.
struct BehindAheadCounts {
    uint32_t leftOnly = 0;
    uint32_t rightOnly = 0;
};

// Two commit handles whose histories are compared: left, then right.
using OidHandlePair = BtOidHandlePair;

// The counts of every pair, in the order of pairs (pairs whose handles name no commits give zeros), as
// many as the library returned.
GitResult<std::vector<BehindAheadCounts>> readBehindAhead(const GitModule& gitModule,
                                                          std::span<const OidHandlePair> pairs,
                                                          const CommitStore& commitStore);

// (behind, ahead): the commits reachable from first but not from second, and the other way round. Equal
// handles give (0, 0) without asking the library.
GitResult<std::pair<int64_t, int64_t>> getBehindAhead(const GitModule& gitModule, OidHandle first,
                                                      OidHandle second, const CommitStore& commitStore);

// The tip among tips whose history holds target, preferring preferred (usually HEAD) when its history
// holds it or when no tip's does; the library settles which tip among several. Needs a store in which
// the ids are known.
GitResult<Sha> walkSubset(const GitModule& gitModule, const Sha& preferred, std::span<const Sha> tips,
                          const Sha& target, const CommitStore& commitStore);

// The header of every commit handle, in the same order: the author after the repository's .mailmap (one
// shared UserIdentity per person), the author date, the summary line and whether the message has a body.
// A commit that cannot be read (missing, corrupt) gets an empty author and a message that says why; the
// others are read.
GitResult<std::vector<RevisionHeader>> getRevisionHeaders(const GitModule& gitModule,
                                                          const std::vector<OidHandle>& handles,
                                                          const CommitStore& commitStore);

// The references that a filled record left out as broken, with their reasons.
std::vector<SkippedReference> skippedReferences(const BtReferences& references);

// The library's list of every reference, tags left out when hideTags; the targets are interned in
// commitStore. The references it leaves out as broken are logged once per repository and set.
GitResult<OwnedBtReferences> readReferences(const GitModule& gitModule, bool hideTags,
                                            const CommitStore& commitStore);

// The handles among handles (in their order) of the commits whose id, author or message holds text
// (ASCII letters in any case), or that are among matched. A cancel of monitor ends the search as canceled.
GitResult<std::vector<OidHandle>> matchingCommits(const GitModule& gitModule,
                                                  std::span<const OidHandle> handles, const QString& text,
                                                  std::span<const OidHandle> matched,
                                                  const CommitStore& commitStore, JobMonitor& monitor);

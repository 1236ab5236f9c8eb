#pragma once

// Reading the small files git leaves in a git directory while an operation is in progress (object ids,
// counters, instruction lists), and showing each commit found there as a Reference: a reference under
// "refs/" that points at it when there is one, else a detached reference named by the abbreviated id.
// Files are read whole; git is never run.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/ReferenceStorage.h"
#include "Models/RepositoryState.h"
#include "Models/Sha.h"

using ReferencePointer = std::shared_ptr<const Reference>;

// The file's object id; absent when it cannot be read (silently) or holds no id (logged).
std::optional<Sha> readShaFromFile(const QString& path);
// A decimal number with an optional sign; absent when unreadable, empty or not a 64-bit number.
std::optional<int64_t> readIntFromFile(const QString& path);
// The number of pick, reword, edit, squash, fixup and drop lines; absent when the file cannot be read.
std::optional<int64_t> getRebaseTodoCount(const QString& path);
// The ids of those lines in file order; empty when the file cannot be read.
std::vector<Sha> getRebaseTodoList(const QString& path);

// The commits of git's sequencer list ("sequencer/todo") still to pick or revert after the first line,
// the one it stopped at or that was just committed; 0 when the list cannot be read.
int64_t getSequencerPendingCount(const QString& path);

// A reference under "refs/" (not a "backup/" one) that points at sha, else the detached reference.
ReferencePointer findReferenceBySha(const Sha& sha, const ReferenceStorage& refs,
                                    const CommitStore& commitStore);
// The file's id as findReferenceBySha finds it: exception for an unreadable file (isFileNotFoundError tells
// a missing one), parseError for text that is not exactly one id.
GitResult<ReferencePointer> findReferenceByShaFile(const QString& path, const ReferenceStorage& refs,
                                                   const CommitStore& commitStore);
// A symbolic reference's target, else the reference of that name as findReferenceByOidHandle finds it.
GitResult<ReferencePointer> findReferenceByName(const QString& name, const ReferenceStorage& refs,
                                                const CommitStore& commitStore);
// The first reference under "refs/" that points at the handle, else the detached reference.
ReferencePointer findReferenceByOidHandle(OidHandle oidHandle, const ReferenceStorage& refs,
                                          const CommitStore& commitStore);
// The id the named reference points at; absent when there is no such reference.
std::optional<Sha> readShaOfReference(const QString& name, const ReferenceStorage& refs,
                                      const CommitStore& commitStore);
// What HEAD stands for: the branch it is on, else the commit it holds as the detached reference, never
// another reference that happens to point at that commit. Fails as findReferenceByName does.
GitResult<ReferencePointer> findHeadReference(const ReferenceStorage& refs, const CommitStore& commitStore);
// The commit of a handle as the detached reference.
ReferencePointer detachedCommitReference(OidHandle oidHandle, const CommitStore& commitStore);

// The trimmed text of the "head-name" file of a rebase's state folder: the full name of the branch git
// rebases, or "detached HEAD"; absent when it cannot be read.
std::optional<QString> readRebaseHeadName(const QString& path);
// The branch a rebase rewrites as its "head-name" file names it: that branch (at origHead when the
// list lacks it), or the commit origHead for a rebase of a detached HEAD; absent when the file cannot be
// read. Several branches may point at the rebased commit; only this one is rebased.
std::optional<ReferencePointer> findRebasedBranch(const QString& headNamePath, OidHandle origHead,
                                                  const ReferenceStorage& refs,
                                                  const CommitStore& commitStore);
// The reference a merge brings in: the branch, remote branch or tag that the first line of git's merge
// message names when it points at sha ("Merge branch 'side'"), else findReferenceBySha's.
ReferencePointer findMergedReference(const QString& mergeMessagePath, const Sha& sha,
                                     const ReferenceStorage& refs, const CommitStore& commitStore);

// The failure of findReferenceByShaFile for a file that does not exist.
bool isFileNotFoundError(const GitResult<RepositoryState>& result);

// The name without the first of "refs/heads/", "refs/remotes/", "refs/tags/" that it begins with.
QString shortReferenceName(const QString& fullName);

#pragma once

// Reads every reference of a repository into a ReferenceStorage: through the library (the road every
// reader takes), or through git's for-each-ref (kept for the benchmark, which times both), plus the
// branch lists that the branch sheets show.

#include <memory>
#include <utility>
#include <vector>

#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/ReferenceList.h"
#include "Models/GitConfig.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/ReferenceStorage.h"

namespace GetReferencesGitCommand {

// The for-each-ref format of the git road: object, name, HEAD marker, upstream, peeled object, committer
// date, peeled committer date, symbolic target; tab-separated.
QString forEachRefFormatArgument();

// One read of the library's reference list (readReferences); no git fallback. Upstreams come from gitConfig.
// The storage has no committer dates.
GitResult<std::shared_ptr<const ReferenceStorage>> execute(const GitModule& gitModule,
                                                           const GitConfig& gitConfig, bool hideTags,
                                                           const CommitStore& commitStore);

// The references of the library's list, decoded (ReferenceList::decode).
using DecodedReferences = ::DecodedReferences;

// The same storage from git's for-each-ref output, sorted by name, with committer dates.
GitResult<std::shared_ptr<const ReferenceStorage>> executeOld(const GitModule& gitModule, bool hideTags,
                                                              const CommitStore& commitStore);
// The storage of for-each-ref output in the format above; bad lines are logged and skipped.
std::shared_ptr<const ReferenceStorage> parseForEachRefOutput(const QString& output,
                                                              const CommitStore& commitStore);

std::vector<std::shared_ptr<const LocalBranch>> localBranches(const ReferenceStorage& storage);
std::vector<std::shared_ptr<const RemoteBranch>> remoteBranches(const ReferenceStorage& storage);

} // namespace GetReferencesGitCommand

#pragma once

// Reads every reference of a repository into a ReferenceStorage: through the library (the road every
// reader takes), or through git's for-each-ref (kept for the benchmark, which times both), plus the
// branch lists that the branch sheets show.

#include <memory>
#include <utility>
#include <vector>

#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitConfig.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/ReferenceStorage.h"

namespace GetReferencesGitCommand {

// The for-each-ref format of the git road: object, name, HEAD marker, upstream, peeled object, committer
// date, peeled committer date, symbolic target; tab-separated.
QString forEachRefFormatArgument();

// One bt_references_read (readReferences); no git fallback. Upstreams come from gitConfig. The storage has
// no committer dates.
GitResult<std::shared_ptr<const ReferenceStorage>> execute(const GitModule& gitModule,
                                                           const GitConfig& gitConfig, bool hideTags,
                                                           const CommitStore& commitStore);

// The references of a filled record, decoded: the direct ones in the plain name order that the storage
// pairs upstreams in (the library's order normally is that order already), with their handles, and the
// symbolic ones with their targets in the record's order.
struct DecodedReferences {
    QStringList names;
    std::vector<OidHandle> handles;
    QStringList symrefs;
    QStringList symrefTargets;
    std::vector<SkippedReference> skipped;
};
GitResult<DecodedReferences> decodeReferences(const BtReferences& references);

// The direct references of a filled record: names and their handles, in the record's order.
GitResult<std::pair<QStringList, std::vector<OidHandle>>> parseReference(const BtReferences& references);
// The symbolic references of a filled record: names and the parallel targets. A last unpaired offset is
// ignored.
GitResult<std::pair<QStringList, QStringList>> parseSymbolicReference(const BtReferences& references);

// The same storage from git's for-each-ref output, sorted by name, with committer dates.
GitResult<std::shared_ptr<const ReferenceStorage>> executeOld(const GitModule& gitModule, bool hideTags,
                                                              const CommitStore& commitStore);
// The storage of for-each-ref output in the format above; bad lines are logged and skipped.
std::shared_ptr<const ReferenceStorage> parseForEachRefOutput(const QString& output,
                                                              const CommitStore& commitStore);

std::vector<std::shared_ptr<const LocalBranch>> localBranches(const ReferenceStorage& storage);
std::vector<std::shared_ptr<const RemoteBranch>> remoteBranches(const ReferenceStorage& storage);

} // namespace GetReferencesGitCommand

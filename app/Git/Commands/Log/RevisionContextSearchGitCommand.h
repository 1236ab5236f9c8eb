#pragma once

// The commit list's context search: the library searches the given commits of the commit store (their
// ids, authors and messages) for a text and answers the handles that match, in the order given. A cancel
// of the job reaches the library while it searches. Blocking; run it from a job, never on the main thread.

#include <vector>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace RevisionContextSearchGitCommand {

// What the search is timed under: "bt_search_commits '" followed by the text and "'".
QString stopwatchTarget(const QString& searchString);

// handles are the commits to search; matchingReferenceHandles the commits that match by other means (the
// targets of references whose names hold the text). A module without a library repository path fails as
// unsupported.
GitResult<std::vector<OidHandle>> execute(const GitModule& gitModule, const QString& searchString,
                                          const std::vector<OidHandle>& handles,
                                          const std::vector<OidHandle>& matchingReferenceHandles,
                                          const CommitStore& commitStore, JobMonitor& monitor);

} // namespace RevisionContextSearchGitCommand

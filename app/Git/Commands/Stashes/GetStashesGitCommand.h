#pragma once

// The stash entries of a repository for the refresh, as StashRevision values with commit-store handles, so
// that the commit list shows each stash next to the commit it was made on. Read through the library's stash
// reflog reader alone.

#include <memory>
#include <vector>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"

namespace GetStashesGitCommand {

// Newest first, each named "stash@{<index>}"; stashes by one author share one identity.
GitResult<std::vector<std::shared_ptr<const StashRevision>>> execute(const GitModule& gitModule,
                                                                     const CommitStore& commitStore);

} // namespace GetStashesGitCommand

#pragma once

// Which operation is in progress in a repository (a merge, a rebase, a mailbox series, a cherry-pick, a
// revert, a sequence of picks, a squash merge, a bisect), or unmerged files without one, from git's state
// files in the git directory of the open working tree and the repository's references. Never runs git.

#include <memory>
#include <vector>

#include "Extensions/Bt/CommitStore.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/ReferenceStorage.h"
#include "Models/RepositoryState.h"

class GetRepositoryStateGitCommand {
public:
    using ChangedFiles = std::vector<std::shared_ptr<const ChangedFile>>;

    // unmergedFiles are the caller's choice from the status just read; they go into the state as given.
    static GitResult<RepositoryState> execute(const GitModule& gitModule, const ChangedFiles& unmergedFiles,
                                              const CommitStore& commitStore);
    // The same from references the caller read (readReferenceStorage), for one that reads them beside the
    // status.
    static GitResult<RepositoryState>
    execute(const GitModule& gitModule, const ChangedFiles& unmergedFiles, const CommitStore& commitStore,
            const GitResult<std::shared_ptr<const ReferenceStorage>>& storage);

    static GitResult<RepositoryState> getBisectState(const GitModule& gitModule,
                                                     const ReferenceStorage& referenceStorage,
                                                     const CommitStore& commitStore);

    // The references of the repository as a storage without committer dates.
    static GitResult<std::shared_ptr<const ReferenceStorage>>
    readReferenceStorage(const GitModule& gitModule, const CommitStore& commitStore);
};

#pragma once

// The git runs of the jobs that the remote sheets leave to the tab (fetch, push, push several branches,
// push tags), on a job's thread. Each pauses the repository's file-system monitor while git runs.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Git/Commands/Remotes/FetchTarget.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

namespace RemoteOperations {

// One push of localBranch to remoteBranch (none: what git's upstream setting names) or to a reference typed
// in full (refspec), with all tags when asked, forced under the lease of expectedRemoteId when given.
GitResult<> push(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule, const Remote& remote,
                 const LocalBranch& localBranch, const RemoteBranch* remoteBranch,
                 const std::optional<QString>& refspec, bool pushAllTags, bool force, bool setUpstream,
                 const std::optional<QString>& expectedRemoteId);
// force: the remote's references and tags replace the local ones that they would not fast-forward.
GitResult<> fetch(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                  const FetchTarget& target, bool tags, bool force = false);
GitResult<> pushBranches(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                         const Remote& remote,
                         const std::vector<std::shared_ptr<const LocalBranch>>& branches);
GitResult<> pushTag(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                    const Remote& remote, const Tag& tag);
GitResult<> pushTags(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                     const Remote& remote, const std::vector<std::shared_ptr<const Tag>>& tags);

} // namespace RemoteOperations

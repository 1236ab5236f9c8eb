#pragma once

// The git runs of the jobs that the remote sheets leave to the tab (fetch, push, push several branches,
// push tags) and of the remote sheets' own jobs (add or edit a remote, delete remote branches), on a job's
// thread. Each but the deletion of remote branches pauses the repository's file-system monitor while git
// runs.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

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

// A name or URL beginning with "-" is refused; "--" ends git's options, so both are taken as themselves.
GitResult<> addRemote(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                      const QString& name, const QString& url);
// The URL first, under the old name (through the parent's submodule settings when syncSubmodule is set and
// there is a parent), then the rename; the first failure ends it.
GitResult<> editRemote(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                       const Remote& remote, const QString& name, const QString& url, bool syncSubmodule);
// Deletes the branches in order (a branch whose remote is not configured is skipped). For each one deleted
// it drops the branch from pinned and filter and unsets the upstream of every local branch that tracked
// it; the first failure is the result, and what was deleted before stays deleted.
GitResult<> deleteRemoteBranches(JobMonitor& monitor, const GitModule& gitModule,
                                 const std::vector<std::shared_ptr<const RemoteBranch>>& branches,
                                 const std::vector<Remote>& remotes, QStringList& pinned, QStringList& filter,
                                 const std::vector<std::shared_ptr<const LocalBranch>>& localBranches);

} // namespace RemoteOperations

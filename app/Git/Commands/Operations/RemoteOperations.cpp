#include "Git/Commands/Operations/RemoteOperations.h"

#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "Git/Commands/Remotes/PushBranchesGitCommand.h"
#include "Git/Commands/Remotes/PushGitCommand.h"
#include "Git/Commands/Remotes/PushRefspecGitCommand.h"
#include "Git/Commands/Remotes/PushTagsGitCommand.h"

namespace RemoteOperations {

GitResult<> push(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule, const Remote& remote,
                 const LocalBranch& localBranch, const RemoteBranch* remoteBranch,
                 const std::optional<QString>& refspec, bool pushAllTags, bool force, bool setUpstream,
                 const std::optional<QString>& expectedRemoteId) {
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    return PushGitCommand::execute(*gitModule, remote, localBranch, remoteBranch, refspec, pushAllTags, force,
                                   setUpstream, monitor, expectedRemoteId);
}

GitResult<> fetch(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                  const FetchTarget& target, bool tags, bool force) {
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    return FetchGitCommand::execute(gitModule, target, tags, false, force, monitor);
}

GitResult<> pushBranches(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                         const Remote& remote,
                         const std::vector<std::shared_ptr<const LocalBranch>>& branches) {
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    return PushBranchesGitCommand::execute(*gitModule, remote, branches, monitor);
}

GitResult<> pushTag(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                    const Remote& remote, const Tag& tag) {
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    return PushRefspecGitCommand::execute(*gitModule, remote, tag.fullReference(), monitor);
}

GitResult<> pushTags(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                     const Remote& remote, const std::vector<std::shared_ptr<const Tag>>& tags) {
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    return PushTagsGitCommand::execute(*gitModule, remote, tags, monitor);
}

} // namespace RemoteOperations

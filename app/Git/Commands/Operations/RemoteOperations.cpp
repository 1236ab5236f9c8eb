/*
 * Runs the jobs that push, fetch, and edit remotes or delete their branches, mostly by wrapping
 * one git command each. The pushes, the fetch and the two remote edits hold a shared pause of the
 * file-system monitor until they return. addRemote and editRemote first refuse values that git
 * could take for options. editRemote and deleteRemoteBranches run several commands in a fixed
 * order and stop at the first failure, with the earlier steps left in place.
 */
#include "Git/Commands/Operations/RemoteOperations.h"

#include <algorithm>

#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Branches/BranchUpstreamGitCommand.h"
#include "Git/Commands/Remotes/DeleteRemoteBranchGitCommand.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "Git/Commands/Remotes/PushBranchesGitCommand.h"
#include "Git/Commands/Remotes/PushGitCommand.h"
#include "Git/Commands/Remotes/PushRefspecGitCommand.h"
#include "Git/Commands/Remotes/PushTagsGitCommand.h"
#include "Git/Commands/Remotes/RemoteConfigGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/GitArguments.h"

namespace RemoteOperations {

GitResult<> push(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule, const Remote& remote,
                 const LocalBranch& localBranch, const RemoteBranch* remoteBranch,
                 const std::optional<QString>& refspec, bool pushAllTags, bool force, bool setUpstream,
                 const std::optional<QString>& expectedRemoteId) {
    // The guard needs a name to live until the function returns; a temporary would be destroyed at
    // the end of this line, before git runs.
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
    // The full name, such as refs/tags/v1.0, stays unambiguous when a branch is also called v1.0.
    return PushRefspecGitCommand::execute(*gitModule, remote, tag.fullReference(), monitor);
}

GitResult<> pushTags(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                     const Remote& remote, const std::vector<std::shared_ptr<const Tag>>& tags) {
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    return PushTagsGitCommand::execute(*gitModule, remote, tags, monitor);
}

GitResult<> addRemote(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                      const QString& name, const QString& url) {
    // Both checks come before the pause, so a refused value returns without touching the monitor
    // or git. When both are refused, the error is the URL's.
    if (GitResult<> refused = refuseOptionLike(url, QStringLiteral("remote URL")); !refused)
        return refused;
    if (GitResult<> refused = refuseOptionLike(name, QStringLiteral("remote name")); !refused)
        return refused;
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    // "--" ends the options: the name and the URL are always taken as themselves.
    return RemoteConfigGitCommand::add(*gitModule, name, url, monitor);
}

// Changes the URL first and the name second, because the URL command finds the remote by its old
// name, which a rename would have taken away. If the rename then fails, the new URL stays.
GitResult<> editRemote(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                       const Remote& remote, const QString& name, const QString& url, bool syncSubmodule) {
    const GitModule& module = *gitModule;
    // Both values are checked even when only one of them differs from the remote's present
    // settings.
    if (GitResult<> refused = refuseOptionLike(url, QStringLiteral("remote URL")); !refused)
        return refused;
    if (GitResult<> refused = refuseOptionLike(name, QStringLiteral("remote name")); !refused)
        return refused;
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    // Compares the raw text, so another spelling of the same address counts as a change.
    if (url != remote.repositoryUrl().rawUrlString()) {
        // With syncSubmodule set and a parent known, the new URL is set through the parent
        // repository instead of by setUrl here. Without a parent path the flag has no effect.
        if (syncSubmodule && module.parentRepoPath()) {
            const auto parent = OpenRepositoryGitCommand::execute(*module.parentRepoPath());
            if (!parent)
                return gitFailure(parent.error());
            // Makes the submodule's path relative to its parent: /work/app/libs/zlib under
            // /work/app loses 9 characters to give /libs/zlib, then the slash, leaving libs/zlib.
            // The cut goes by length alone, so the parent's path must be a prefix of the module's,
            // written the same way.
            QString inside = module.path();
            inside.remove(0, (*parent)->path().size());
            if (inside.startsWith(QLatin1Char('/')))
                inside.remove(0, 1);
            if (GitResult<> set = RemoteConfigGitCommand::setSubmoduleUrl(**parent, inside, url, monitor);
                !set)
                return set;
        } else if (GitResult<> set = RemoteConfigGitCommand::setUrl(module, remote.name(), url, monitor);
                   !set) {
            return set;
        }
    }
    if (name != remote.name())
        return RemoteConfigGitCommand::rename(module, remote.name(), name, monitor);
    // With neither value changed, no git command has run and the edit counts as a success.
    return {};
}

// Handles one branch completely before the next, changing the caller's pinned and filter lists in
// place. If the second of three deletions fails, the first branch is gone from the remote and both
// lists, while the other two keep their entries.
GitResult<> deleteRemoteBranches(JobMonitor& monitor, const GitModule& gitModule,
                                 const std::vector<std::shared_ptr<const RemoteBranch>>& branches,
                                 const std::vector<Remote>& remotes, QStringList& pinned, QStringList& filter,
                                 const std::vector<std::shared_ptr<const LocalBranch>>& localBranches) {
    for (const auto& branch : branches) {
        const bool configured = std::any_of(remotes.begin(), remotes.end(), [&](const Remote& remote) {
            return remote.name() == branch->remote();
        });
        // A branch whose remote is not among the given ones is passed over without an error, and
        // its list entries stay.
        if (!configured)
            continue;
        if (GitResult<> deleted = DeleteRemoteBranchGitCommand::execute(gitModule, *branch, monitor);
            !deleted)
            return deleted;
        // Reached only after git has deleted the branch, so a failed deletion never drops a pin or
        // a filter entry.
        pinned.removeAll(branch->fullReference());
        if (const qsizetype at = filter.indexOf(branch->fullReference()); at >= 0)
            filter.removeAt(at);
        // Every branch that tracked it, so that none is left with an upstream that is gone.
        for (const auto& local : localBranches) {
            if (local->upstreamFullReference() != branch->fullReference())
                continue;
            // A failure here also ends the run, although this remote branch is already deleted and
            // off the lists; the branches after it are not tried.
            if (GitResult<> unset = BranchUpstreamGitCommand::unset(gitModule, local->name(), &monitor);
                !unset)
                return unset;
        }
    }
    return {};
}

} // namespace RemoteOperations

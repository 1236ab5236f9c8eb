#pragma once

// Pushes one local branch, optionally onto a named remote branch, with tags, force and upstream options,
// and Git LFS progress.

#include <optional>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class PushGitCommand {
public:
    // remoteBranch, when given, is the branch pushed onto; otherwise remoteBranchName (as typed, passed on
    // unchanged) or, without either, the branch's upstream. force replaces the remote branch only while it
    // still is at expectedRemoteId, the commit that the user saw there (with the remote branch absent from
    // the user's snapshot, pass none: git then compares with its remote-tracking branch). A successful push
    // that neither was up to date nor updated a tracking reference leaves the job's message to the caller.
    static GitResult<> execute(const GitModule& gitModule, const Remote& remote,
                               const LocalBranch& localBranch, const RemoteBranch* remoteBranch,
                               const std::optional<QString>& remoteBranchName, bool tags, bool force,
                               bool setUpstream, JobMonitor& monitor,
                               const std::optional<QString>& expectedRemoteId = std::nullopt);

    // The arguments of such a push.
    static GitResult<QStringList> arguments(const Remote& remote, const LocalBranch& localBranch,
                                            const RemoteBranch* remoteBranch,
                                            const std::optional<QString>& remoteBranchName, bool tags,
                                            bool force, bool setUpstream,
                                            const std::optional<QString>& expectedRemoteId);
};

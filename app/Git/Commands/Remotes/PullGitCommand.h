#pragma once

// Pulls from one remote, by merge or by rebase, with Git LFS progress, into the checked-out branch.

#include <memory>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class PullGitCommand {
public:
    // Without a branch git pulls the branch's upstream and prunes; upstream, when the caller knows it,
    // names that branch in the outcome. A successful pull ends the job with its outcome().
    static GitResult<> execute(const std::shared_ptr<const GitModule>& gitModule, const Remote& remote,
                               const RemoteBranch* branch, bool rebase, bool tags, JobMonitor& monitor,
                               const RemoteBranch* upstream = nullptr);

    // What a successful pull did, from git's output: "Already up to date", "Fast-forwarded to 'origin/main'",
    // "Merged …", "Rebased onto …", or "Pulled …" (the branch named, else the upstream pulled, else the one
    // git reported, else the remote).
    static QString outcome(const QString& output, const Remote& remote, const RemoteBranch* branch,
                           const RemoteBranch* upstream = nullptr);
};

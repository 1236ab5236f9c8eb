#pragma once

// The commits that a forced push would take off a remote branch: those the remote branch (as it was last
// fetched) has and the pushed commit does not, newest first, read with git's log on a job's thread.

#include <vector>

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

namespace ReplacedCommitsGitCommand {

struct Commit {
    // The abbreviated id git gives.
    QString shortId;
    QString subject;
};

struct Replaced {
    std::vector<Commit> commits;
    // More commits than the limit are replaced; only the first `limit` are listed.
    bool more = false;
};

Replaced parse(const QString& output, int limit);

// The commits of remoteTip that pushed does not reach, at most limit of them.
GitResult<Replaced> execute(const GitModule& gitModule, const Sha& remoteTip, const Sha& pushed, int limit);

} // namespace ReplacedCommitsGitCommand

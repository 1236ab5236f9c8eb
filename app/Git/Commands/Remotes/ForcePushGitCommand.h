#pragma once

// Pushes one revision onto a remote branch, replacing it only while the remote branch is still at the
// commit that the caller saw there.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

class ForcePushGitCommand {
public:
    // revision is a commit id or a reference name; expectedRemoteId the remote branch's commit in the
    // caller's snapshot (40 hexadecimal digits), so that a fetch in between cannot make the push replace
    // commits that nobody has seen.
    static GitResult<> execute(const GitModule& gitModule, const RemoteBranch& remoteBranch,
                               const QString& revision, const QString& expectedRemoteId, JobMonitor& monitor);
};

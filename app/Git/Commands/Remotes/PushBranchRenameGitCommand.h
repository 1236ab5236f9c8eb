#pragma once

// Renames a branch on its remote in one push: the new name is created from the remote-tracking branch
// and the old name deleted. The push is atomic and leased: the old name is deleted only while the remote
// still has it where the caller saw it, and the new name is created only while the remote has no branch
// of that name, so commits that others pushed meanwhile are never lost; when either lease fails, git
// changes neither name.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

// Runs on the calling job's thread, streaming git's output into monitor. expectedRemoteId is the commit
// id the caller saw for remoteBranch; empty leases on the remote-tracking branch itself. A job canceled
// meanwhile gives canceled whatever git did; git's refusal gives connectionError when its report says the
// remote could not be reached, else gitCallbackUnknownError with the whole output.
GitResult<> pushBranchRename(const GitModule& gitModule, const RemoteBranch& remoteBranch,
                             const QString& newName, JobMonitor& monitor,
                             const QString& expectedRemoteId = {});

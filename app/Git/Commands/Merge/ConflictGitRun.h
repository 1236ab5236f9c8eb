#pragma once

// The one way the conflict commands run git: in the module's folder, without a job monitor, a failure
// logged and mapped by GitResponseError::toResult().

#include <QStringList>

#include "Git/GitRequest.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

GitResult<GitOutput> runConflictGit(const GitModule& gitModule, QStringList arguments);

// The same without the output.
GitResult<> runConflictGitStep(const GitModule& gitModule, QStringList arguments);

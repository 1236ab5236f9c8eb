#pragma once

// The one way a command runs a git step whose output it does not read: the request comes from the
// request factory (so the trust guard is on it), the run reports to the job's monitor and ends when the
// job is canceled, and a failure comes back as GitResponseError::toResult() maps it (a canceled run as
// canceled). A step without a monitor cannot be canceled and writes nothing to a job's output.

#include <QStringList>

#include "Git/GitRequestFactory.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

GitResult<> runGitStep(const GitModule& gitModule, QStringList arguments, JobMonitor* monitor,
                       GitRequestOptions options = {});

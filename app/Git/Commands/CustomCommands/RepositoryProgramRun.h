#pragma once

// Runs another program than git (an AI agent, say) in a repository's working tree, through the request
// factory: until the user trusts the repository, the program and every git it starts get the entries that
// keep git from running the programs the repository's own configuration names. The program's output goes
// to the job line by line; canceling the job ends the program's process group.

#include <QString>
#include <QStringList>

#include "Git/GitEnvironment.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

// Standard output as received. A non-zero exit fails as gitCallbackUnknownError with the whole output.
GitResult<QString> runProgramInRepository(const GitModule& gitModule, const QString& executable,
                                          const QStringList& arguments, EnvPathMode envPathMode,
                                          JobMonitor& monitor);

#pragma once

// Makes a new local branch at a start point, without an upstream, and checks it out when asked:
//   "checkout --no-track -b <name> <start> [--force] --"   (checkout; --force throws away local changes)
//   "branch --no-track -- <name> <start>"                   (no checkout)
// start is a full reference name or a 40-digit commit id. A checkout that git refuses because local
// changes would be overwritten fails with checkoutLocalChangesWouldBeOverwritten; after a successful
// checkout the job's message is "Switched to branch '<name>'".

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace CreateBranchGitCommand {

QStringList arguments(const QString& name, const QString& start, bool checkout, bool force);

// Blocks until git has finished. A name or start that begins with "-" is refused before git runs.
GitResult<> execute(const GitModule& gitModule, const QString& name, const QString& start, bool checkout,
                    bool force, JobMonitor& monitor);

} // namespace CreateBranchGitCommand

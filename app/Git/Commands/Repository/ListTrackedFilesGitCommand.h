#pragma once

// The files that git tracks in a repository, as "ls-files --cached -z" prints them relative to the working
// tree, each name decoded from its bytes (`FileNameBytes`), so that any name reads as itself. The
// quick-launch palette offers them to file commands.

#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

// Synchronous, on the calling thread; empty lines are dropped.
GitResult<QStringList> listTrackedFiles(const GitModule& gitModule);

#pragma once

// Where git says a repository's parts are ("git rev-parse"): the working tree that holds a folder, and the
// folder in which git looks for a repository's hooks. Each blocks until git has finished.

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

// The working tree's root above path ("git rev-parse --show-toplevel").
GitResult<QString> showTopLevel(const QString& path);

// The folder in which git looks for hooks, as "git rev-parse --git-path hooks" names it: an absolute
// answer (or one beginning with "~/") as it is, a relative one joined to the module's working directory.
// notFound when git prints nothing; git's failure otherwise.
GitResult<QString> hooksDirectory(const GitModule& gitModule);

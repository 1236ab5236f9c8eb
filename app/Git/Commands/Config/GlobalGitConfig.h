#pragma once

// The user's global git identity, read and written through git. These runs have no repository: git
// runs in the application's own folder and touches only the user's global file.

#include <QString>

#include "Models/GitResult.h"

// The value with white space and line ends trimmed; git's failure when the variable is not set.
GitResult<QString> readGlobalUserName();
GitResult<QString> readGlobalUserEmail();

// The value goes to git as one argument, unchanged.
GitResult<> writeGlobalUserName(const QString& name);
GitResult<> writeGlobalUserEmail(const QString& email);
GitResult<> writeGlobalGitConfig(const QString& value, const QString& key);

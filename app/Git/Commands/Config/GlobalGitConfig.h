#pragma once

// The user's global git identity, read and written through git. These runs have no repository: git
// runs in the application's own folder and touches only the user's global file.

#include <chrono>

#include <QString>

#include "Models/GitResult.h"

// The value with white space and line ends trimmed; git's failure when the variable is not set.
GitResult<QString> readGlobalUserName();
GitResult<QString> readGlobalUserEmail();

// The value goes to git as one argument, unchanged.
GitResult<> writeGlobalUserName(const QString& name);
GitResult<> writeGlobalUserEmail(const QString& email);
GitResult<> writeGlobalGitConfig(const QString& value, const QString& key);

// The same reads and writes of any global variable within a time limit: a git run that lasts longer is
// ended and fails as canceled. For callers that wait for the answer (the preferences).
GitResult<QString> readGlobalGitConfigWithin(const QString& key, std::chrono::milliseconds limit);
GitResult<> writeGlobalGitConfigWithin(const QString& value, const QString& key,
                                       std::chrono::milliseconds limit);

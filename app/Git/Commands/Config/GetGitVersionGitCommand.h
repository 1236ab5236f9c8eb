#pragma once

// The version of a git executable, for the preferences that let the user choose which git runs.

#include <chrono>

#include <QString>

#include "Git/GitInstanceType.h"
#include "Models/GitResult.h"

namespace GetGitVersionGitCommand {

// What follows the first "version" in the output of "git version", up to a second one, trimmed: for git's
// usual line the number and any platform note. The process failure when the executable cannot run;
// parseError (logged) when the output says no "version".
GitResult<QString> execute(const GitInstanceType& gitInstance);
// The same within a time limit: an executable that has not answered by then is ended, and the read fails
// as canceled.
GitResult<QString> execute(const GitInstanceType& gitInstance, std::chrono::milliseconds limit);

// The same reading of an output text.
GitResult<QString> parse(const QString& output);

} // namespace GetGitVersionGitCommand

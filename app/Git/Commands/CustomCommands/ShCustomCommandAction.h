#pragma once

// The shell-script action of a custom command: the script runs with the user's shell in the repository's
// working directory, through the same child-process machinery as git, and its output is collected.

#include <QString>

#include "Git/GitRequest.h"
#include "Jobs/JobMonitor.h"
#include "Models/CustomCommandEnvironment.h"
#include "Models/GitResult.h"

struct ShCustomCommandAction {
    QString bashPath;
    QString script;
    bool showOutput = false;
    bool waitForExit = true;

    // Success carries everything the script printed as its standard output (standard error empty); a
    // non-zero exit fails with gitCallbackUnknownError carrying that output. Variable values enter the
    // script quoted for the shell.
    GitResult<ShellStringResponse> execute(const CustomCommandEnvironment& environment,
                                           JobMonitor& monitor) const;
};

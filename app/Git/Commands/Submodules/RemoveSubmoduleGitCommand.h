#pragma once

// Removes a submodule from the working tree and the index; its clone in the git directory is kept.

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class RemoveSubmoduleGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule, const QString& path);
};

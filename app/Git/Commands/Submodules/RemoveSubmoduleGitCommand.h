#pragma once

// Removes a submodule from the working tree and the index; its clone in the git directory is kept. Two
// steps: the submodule is unregistered and its folder emptied, then removed from the index; a failure of
// the second says that the first already changed the repository.

#include <QString>

#include "Models/GitModule.h"
#include "Models/StepsResult.h"

class RemoveSubmoduleGitCommand {
public:
    static StepsResult execute(const GitModule& gitModule, const QString& path);
};

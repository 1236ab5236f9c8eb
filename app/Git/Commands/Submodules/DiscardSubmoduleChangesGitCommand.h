#pragma once

// Throws away every change inside one submodule and checks out the commit that the containing repository
// records for it.

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class DiscardSubmoduleChangesGitCommand {
public:
    // gitModule is the containing repository, path the submodule's folder in it. Fails before any git run
    // when the folder holds no repository.
    static GitResult<> execute(const GitModule& gitModule, const QString& path);
};

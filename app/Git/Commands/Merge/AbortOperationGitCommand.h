#pragma once

// Abandons the operation that left the repository in the middle of a merge, rebase, cherry-pick, revert
// or patch series: one git run in the working tree, with the abort that git offers for that operation. A
// merge (also a squash merge or mere unmerged files) goes back with "reset --merge", which keeps local
// changes that the merge did not touch.

#include <cstdint>

#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class AbortOperationGitCommand {
public:
    enum class Operation : uint8_t { merge, rebase, cherryPick, revert, am };

    // The arguments of the abort, after "git".
    static QStringList arguments(Operation operation);
    static GitResult<> execute(const GitModule& gitModule, Operation operation);
};

#pragma once

// Trial run of a cherry-pick of several commits on top of HEAD: each pick is merged onto the tree that
// the one before wrote, in the object database only.

#include <cstdint>
#include <optional>

#include <QList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

struct CherryPickTestGitCommand {
    enum class TestResult : uint8_t { success, conflict, unknown };

    // parentNumber applies to the first commit only; later ones use parent 1. Stops at the first
    // conflict. Never fails; a git without the merge-tree form that takes a merge base answers unknown.
    static GitResult<TestResult> execute(const GitModule& gitModule, const QList<Sha>& shas,
                                         std::optional<int> parentNumber);
};

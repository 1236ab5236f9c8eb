#pragma once

// Trial run of a revert of one commit on top of HEAD, computed in the object database only.

#include <cstdint>
#include <optional>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

struct RevertTestGitCommand {
    enum class TestResult : uint8_t { success, conflict, unknown };

    // parentNumber picks the mainline of a merge commit (1 when absent). Never fails; a git without the
    // merge-tree form that takes a merge base answers unknown.
    static GitResult<TestResult> execute(const GitModule& gitModule, const Sha& sha,
                                         std::optional<int> parentNumber);
};

#pragma once

// Trial run of rebasing a branch onto a revision, computed in the object database only.

#include <cstdint>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

struct RebaseTestGitCommand {
    enum class TestResult : uint8_t { success, conflict, unknown };

    // unknown when the merge base cannot be found or when the configured git cannot replay commits; a
    // failure only when the replay fails with a message or cannot run.
    static GitResult<TestResult> execute(const GitModule& gitModule, const Reference& src, const QString& dst,
                                         const CommitStore& commitStore);
};

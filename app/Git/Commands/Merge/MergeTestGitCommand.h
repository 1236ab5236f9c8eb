#pragma once

// Trial runs of merge, revert and cherry-pick: whether the operation would apply without conflicts,
// computed in the object database only (no working tree, index or reference changes).

#include <cstdint>
#include <optional>

#include <QList>
#include <QString>

#include "Models/GitModule.h"
#include "Models/GitPoint.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Sha.h"

struct MergeTestGitCommand {
    enum class TestResult : uint8_t { success, conflict, unknown };

    // Merging source (a reference or a commit) into destination (a revision text). Never fails: what goes
    // wrong is unknown.
    static GitResult<TestResult> execute(const GitModule& gitModule, const GitPoint& source,
                                         const QString& destination);
    // Whether destination (a revision text) holds every commit of source already, so that merging it
    // changes nothing. False when git cannot tell.
    static bool isMerged(const GitModule& gitModule, const GitPoint& source, const QString& destination);
};

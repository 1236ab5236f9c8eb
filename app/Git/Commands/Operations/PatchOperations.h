#pragma once

// The git runs of the apply-patch sheet, on a job's thread: the dry run, the three-way apply to the working
// tree and the mailbox apply as commits. Patch paths go to git after "--".

#include <optional>

#include <QByteArray>
#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace PatchOperations {

// Exactly one of the two.
struct PatchSource {
    std::optional<QString> path;
    std::optional<QByteArray> text;
};

// git's "apply --check"; true when the patch applies cleanly.
bool patchApplies(const GitModule& gitModule, const PatchSource& source);

// As commits (git's mailbox apply, signed with signingKey when set), or into the working tree by git's
// three-way apply.
GitResult<> applyPatch(const GitModule& gitModule, const PatchSource& source, bool createCommits,
                       const std::optional<QString>& signingKey, JobMonitor& monitor);

} // namespace PatchOperations

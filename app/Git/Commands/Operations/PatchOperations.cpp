/*
 * Checks or applies a patch that comes either as a file path or as text; the path wins when both
 * are set, and with neither an empty patch is passed on.
 */
#include "Git/Commands/Operations/PatchOperations.h"

#include "Git/Commands/Patch/ApplyPatchGitCommand.h"
#include "Git/Commands/Repository/CheckPatchGitCommand.h"

namespace PatchOperations {

// The check's result is negated: it converts to true when the patch is refused, so an empty result
// means that it applies.
bool patchApplies(const GitModule& gitModule, const PatchSource& source) {
    if (source.path)
        return !CheckPatchGitCommand::execute(gitModule, *source.path);
    return !CheckPatchGitCommand::execute(gitModule, source.text.value_or(QByteArray()));
}

// The signing key matters only when commits are created; the working tree variants do not receive
// it.
GitResult<> applyPatch(const GitModule& gitModule, const PatchSource& source, bool createCommits,
                       const std::optional<QString>& signingKey, JobMonitor& monitor) {
    if (createCommits) {
        if (source.path)
            return ApplyPatchGitCommand::execute(gitModule, *source.path, signingKey, monitor);
        return ApplyPatchGitCommand::execute(gitModule, source.text.value_or(QByteArray()), signingKey,
                                             monitor);
    }
    if (source.path)
        return ApplyPatchGitCommand::applyToWorkingTree(gitModule, *source.path, monitor);
    return ApplyPatchGitCommand::applyDataToWorkingTree(gitModule, source.text.value_or(QByteArray()),
                                                        monitor);
}

} // namespace PatchOperations

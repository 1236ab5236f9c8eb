/*
 * Cuts a patch out of a shown diff and applies it, with one helper doing the work for all three
 * operations. They differ in two arguments that have to fit together: the kind, by which the
 * partial diff is cut, and the function that hands the patch to git.
 */
#include "Git/Commands/WorkingDirectory/ApplyDiffLinesGitCommand.h"

#include "Git/Commands/WorkingDirectory/ApplyPartialPatchGitCommand.h"
#include "Models/Diff/PartialDiff.h"
#include "Models/Diff/UnifiedDiffExport.h"

namespace {

using Apply = GitResult<> (*)(const GitModule&, const QByteArray&);

GitResult<> apply(const GitModule& gitModule, const Diff& diff, std::span<const int64_t> lines,
                  PartialDiffKind kind, Apply run) {
    const std::shared_ptr<const Diff> partial = partialDiff(diff, lines, kind);
    // Nothing chosen changes a line: there is nothing to hand to git, which is no failure.
    if (!partial)
        return {};
    const std::optional<QByteArray> bytes = unifiedDiffData(*partial);
    // A partial diff that cannot be written as bytes ends here, before git has changed anything.
    if (!bytes)
        return gitFailure(ResultError::gitDecodeError());
    return run(gitModule, *bytes);
}

} // namespace

GitResult<> ApplyDiffLinesGitCommand::stage(const GitModule& gitModule, const Diff& diff,
                                            std::span<const int64_t> lines) {
    return apply(gitModule, diff, lines, PartialDiffKind::stage, &ApplyPartialPatchGitCommand::stage);
}

GitResult<> ApplyDiffLinesGitCommand::unstage(const GitModule& gitModule, const Diff& diff,
                                              std::span<const int64_t> lines) {
    // This function applies the patch with --reverse, so the kind must be the one cut for going
    // backwards.
    return apply(gitModule, diff, lines, PartialDiffKind::unstage, &ApplyPartialPatchGitCommand::unstage);
}

GitResult<> ApplyDiffLinesGitCommand::discard(const GitModule& gitModule, const Diff& diff,
                                              std::span<const int64_t> lines) {
    // Unlike the two index operations, this one makes a trial run first and refuses a patch whose
    // hunks git would move.
    return apply(gitModule, diff, lines, PartialDiffKind::discard,
                 &ApplyPartialPatchGitCommand::applyToWorkingTree);
}

#include "Git/Commands/WorkingDirectory/ApplyPartialPatchGitCommand.h"

#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/GitRequestFactory.h"

GitResult<> ApplyPartialPatchGitCommand::applyToWorkingTree(const GitModule& gitModule,
                                                            const QByteArray& patch) {
    const QStringList arguments{QStringLiteral("apply"), QStringLiteral("--whitespace=nowarn"),
                                QStringLiteral("--ignore-whitespace")};
    // Every context line must match, and at the lines the patch names: git would otherwise apply a hunk
    // wherever its context turns up, and throw away lines of the user's work at another place. git says
    // where it would move a hunk only while checking verbosely.
    const GitRequest check =
        gitRequest(gitModule, arguments + QStringList{QStringLiteral("--check"), QStringLiteral("-v")},
                   {.stdIn = patch});
    const GitResponse checked = check.execute(true);
    if (checked)
        if (std::optional<ResultError> moved = misplacedHunkError(checked->stdErr))
            return gitFailure(*moved);
    // A patch that fails the check fails the same way when applied (git applies all of it or nothing),
    // and that run's error is read as every apply's.
    return execute(gitModule, patch, arguments);
}

std::optional<ResultError> ApplyPartialPatchGitCommand::misplacedHunkError(const QString& verboseOutput) {
    for (const QString& line : verboseOutput.split(u'\n')) {
        if ((line.startsWith(QStringLiteral("Hunk #")) && line.contains(QStringLiteral("(offset "))) ||
            line.startsWith(QStringLiteral("Context reduced")))
            return ResultError::patchDoesNotApply(
                QStringLiteral("error: patch failed: the file changed since its diff was shown (") +
                line.trimmed() + QStringLiteral(")\nerror: patch does not apply"));
    }
    return std::nullopt;
}

GitResult<> ApplyPartialPatchGitCommand::stage(const GitModule& gitModule, const QByteArray& patch) {
    return execute(gitModule, patch,
                   {QStringLiteral("apply"), QStringLiteral("--cached"),
                    QStringLiteral("--whitespace=nowarn"), QStringLiteral("--ignore-whitespace"),
                    QStringLiteral("-C1")});
}

GitResult<> ApplyPartialPatchGitCommand::unstage(const GitModule& gitModule, const QByteArray& patch) {
    return execute(gitModule, patch,
                   {QStringLiteral("apply"), QStringLiteral("--cached"),
                    QStringLiteral("--whitespace=nowarn"), QStringLiteral("--ignore-whitespace"),
                    QStringLiteral("--reverse"), QStringLiteral("-C1")});
}

GitResult<> ApplyPartialPatchGitCommand::execute(const GitModule& gitModule, const QByteArray& patch,
                                                 const QStringList& arguments) {
    const GitRequest request = gitRequest(gitModule, arguments, {.stdIn = patch});
    const GitResponse response = request.execute(false);
    if (response)
        return {};
    return failure(response.error());
}

GitResult<> ApplyPartialPatchGitCommand::failure(const GitResponseError& error) {
    if (std::optional<ResultError> locked = lockedRepositoryError(error))
        return gitFailure(*locked);
    if (std::optional<ResultError> misfit = patchDoesNotApplyError(error))
        return gitFailure(*misfit);
    return error.toResult();
}

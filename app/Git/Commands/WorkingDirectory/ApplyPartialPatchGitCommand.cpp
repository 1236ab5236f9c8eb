#include "Git/Commands/WorkingDirectory/ApplyPartialPatchGitCommand.h"

#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/GitRequestFactory.h"

GitResult<> ApplyPartialPatchGitCommand::applyToWorkingTree(const GitModule& gitModule,
                                                            const QByteArray& patch) {
    return execute(gitModule, patch,
                   {QStringLiteral("apply"), QStringLiteral("--whitespace=nowarn"),
                    QStringLiteral("--ignore-whitespace")});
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
    if (std::optional<ResultError> locked = lockedRepositoryError(response.error()))
        return gitFailure(*locked);
    if (std::optional<ResultError> misfit = patchDoesNotApplyError(response.error()))
        return gitFailure(*misfit);
    return response.error().toResult();
}

/*
 * Runs "git apply --check" on a patch given as a path or as bytes, and turns a run without a
 * result into true.
 */
#include "Git/Commands/Repository/CheckPatchGitCommand.h"

#include "Git/GitRequestFactory.h"

bool CheckPatchGitCommand::execute(const GitModule& gitModule, const QString& patchPath) {
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("apply"), QStringLiteral("--check"), QStringLiteral("--"), patchPath});
    return !request.executeBt(true).has_value();
}

bool CheckPatchGitCommand::execute(const GitModule& gitModule, const QByteArray& patchData) {
    // With no file argument, git apply reads the patch from standard input.
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("apply"), QStringLiteral("--check")}, {.stdIn = patchData});
    return !request.executeBt(true).has_value();
}

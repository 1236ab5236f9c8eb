#include "Git/Commands/Repository/CheckPatchGitCommand.h"

#include "Git/GitRequest.h"

bool CheckPatchGitCommand::execute(const GitModule& gitModule, const QString& patchPath) {
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command =
        QStringList{QStringLiteral("apply"), QStringLiteral("--check"), QStringLiteral("--"), patchPath};
    return !request.executeBt(true).has_value();
}

bool CheckPatchGitCommand::execute(const GitModule& gitModule, const QByteArray& patchData) {
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{QStringLiteral("apply"), QStringLiteral("--check")};
    request.stdIn = patchData;
    return !request.executeBt(true).has_value();
}

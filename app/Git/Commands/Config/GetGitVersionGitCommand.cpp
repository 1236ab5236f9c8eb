#include "Git/Commands/Config/GetGitVersionGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

GitResult<QString> GetGitVersionGitCommand::execute(const GitInstanceType& gitInstance) {
    const GitRequest request =
        gitRequestOutsideRepository({QStringLiteral("version")}, {.executable = gitInstance.gitPath()});
    const GitResponse response = request.executeBt(false);
    if (!response)
        return response.error().toResult<QString>();
    return parse(response->stdOut);
}

GitResult<QString> GetGitVersionGitCommand::parse(const QString& output) {
    const QStringList pieces = output.split(QStringLiteral("version"));
    if (pieces.size() >= 2)
        return pieces[1].trimmed();
    const QString message = QStringLiteral("Cannot parse git instance version: ") + output;
    TARN_LOG_ERROR("{}", message);
    return gitFailure(ResultError::parseError(message));
}

/*
 * Asks a chosen git executable for its version and cuts the answer out of the printed line. Both
 * execute forms run outside any repository and hand their output to parse; the one with a limit
 * runs under a monitor of its own, so that a time limit can cancel it.
 */
#include "Git/Commands/Config/GetGitVersionGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/MonitorTimeLimit.h"
#include "Platform/Log.h"

GitResult<QString> GetGitVersionGitCommand::execute(const GitInstanceType& gitInstance) {
    const GitRequest request =
        gitRequestOutsideRepository({QStringLiteral("version")}, {.executable = gitInstance.gitPath()});
    const GitResponse response = request.executeBt(false);
    if (!response)
        return response.error().toResult<QString>();
    return parse(response->stdOut);
}

GitResult<QString> GetGitVersionGitCommand::execute(const GitInstanceType& gitInstance,
                                                    std::chrono::milliseconds limit) {
    const GitRequest request =
        gitRequestOutsideRepository({QStringLiteral("version")}, {.executable = gitInstance.gitPath()});
    const std::shared_ptr<JobMonitor> monitor = JobMonitor::standalone();
    QString output;
    ExecuteWithCallbackResponse response;
    {
        // The inner block ends the time limit as soon as the run returns, so it covers the process
        // and not the parsing. response is declared outside so that it outlives the block.
        const MonitorTimeLimit timeLimit(monitor, limit);
        response = request.executeWithCallbackBt(
            EnvPathMode::brewAndParent, [&output](const QString& line) { output += line; }, {}, *monitor);
    }
    if (!response)
        return response.error().toResult<QString>();
    return parse(output);
}

GitResult<QString> GetGitVersionGitCommand::parse(const QString& output) {
    // "git version 1.2.3" splits into "git " and " 1.2.3", and the second piece trimmed is
    // "1.2.3". Without the word there is a single piece, and the output goes into the error.
    const QStringList pieces = output.split(QStringLiteral("version"));
    if (pieces.size() >= 2)
        return pieces[1].trimmed();
    const QString message = QStringLiteral("Cannot parse git instance version: ") + output;
    TARN_LOG_ERROR("{}", message);
    return gitFailure(ResultError::parseError(message));
}

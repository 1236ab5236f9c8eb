/*
 * Runs a given program through the git request machinery and sorts its output into two uses.
 * Standard output is collected as the answer, while both streams go to a handler that keeps the
 * whole output for an error message.
 */
#include "Git/Commands/CustomCommands/RepositoryProgramRun.h"

#include <mutex>

#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"

GitResult<QString> runProgramInRepository(const GitModule& gitModule, const QString& executable,
                                          const QStringList& arguments, EnvPathMode envPathMode,
                                          JobMonitor& monitor) {
    const GitRequest request = gitRequest(gitModule, arguments, {.executable = executable});
    ProcessOutputHandler handler(monitor);
    std::mutex answerLock;
    QString answer;
    const ExecuteWithCallbackResponse response = request.executeWithCallbackBt(
        envPathMode,
        [&](const QString& line) {
            {
                // The lock covers answer alone and is released before the handler gets the line,
                // so the handler's work never runs under it.
                const std::lock_guard lock(answerLock);
                answer += line;
            }
            handler.stdoutLine(line);
        },
        [&](const QString& line) { handler.stderrLine(line); }, monitor);
    if (!response) {
        // Only a non-zero exit is rebuilt with the program's output; other failures, such as a
        // cancel, keep their own error.
        if (response.error().is(GitResponseError::Kind::errorExitCode))
            return gitFailure(ResultError::gitCallbackUnknownError(handler.fullOutput()));
        return response.error().toResult<QString>();
    }
    const std::lock_guard lock(answerLock);
    return answer;
}

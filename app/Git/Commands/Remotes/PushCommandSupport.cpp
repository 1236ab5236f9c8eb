#include "Git/Commands/Remotes/PushCommandSupport.h"

#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitRequestFactory.h"

using namespace RemoteCommandSupport;

namespace PushCommandSupport {

GitResult<> run(const GitModule& gitModule, const QString& remote, const QStringList& arguments,
                const QString& successMessage, bool callbackFailure, JobMonitor& monitor) {
    ProcessOutputHandler handler(monitor);
    monitor.update(0, QStringLiteral("pushing\u2026"), JobMonitorState::inProgress);
    const ExecuteWithCallbackResponse response =
        gitRequest(gitModule, arguments, {.credentialsFor = QStringList{remote}})
            .executeWithCallbackBt(EnvPathMode::brewAndParent, handler, monitor);
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    if (response) {
        monitor.setSucceeded(successMessage);
        return {};
    }
    monitor.setFailed(QStringLiteral("push failed"));
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();
    return gitFailure(callbackFailure ? callbackExitFailure(handler.stderrText(), handler.fullOutput())
                                      : exitFailure(handler.stderrText()));
}

} // namespace PushCommandSupport

/*
 * Runs a push and ends its job from git's porcelain report. run adds the report argument, collects
 * git's lines in one handler and passes that handler to reportOutcome, which turns the text into
 * the job's closing message. The returned result is worked out separately, from the response and
 * the standard error.
 */
#include "Git/Commands/Remotes/PushCommandSupport.h"

#include "Git/Commands/Remotes/PushPorcelain.h"
#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitRequestFactory.h"

using namespace RemoteCommandSupport;

namespace PushCommandSupport {

GitResult<> run(const GitModule& gitModule, const QString& remote, const QStringList& arguments,
                bool callbackFailure, JobMonitor& monitor) {
    ProcessOutputHandler handler(monitor);
    monitor.update(0, QStringLiteral("pushing\u2026"), JobMonitorState::inProgress);
    const ExecuteWithCallbackResponse response =
        gitRequest(gitModule, withReport(arguments), {.credentialsFor = QStringList{remote}})
            .executeWithCallbackBt(EnvPathMode::brewAndParent, handler, monitor);
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    // Comes before the error is sorted by kind, so the job also gets its closing state when git
    // failed in another way than by its exit code.
    reportOutcome(response.has_value(), handler, monitor);
    if (response)
        return {};
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();
    return gitFailure(callbackFailure ? callbackExitFailure(handler.stderrText(), handler.fullOutput())
                                      : exitFailure(handler.stderrText()));
}

QStringList withReport(const QStringList& arguments) {
    return arguments + QStringList{PushPorcelain::argument()};
}

void reportOutcome(bool succeeded, const ProcessOutputHandler& handler, JobMonitor& monitor) {
    if (isCanceled(monitor))
        return;
    const PushPorcelain report = PushPorcelain::read(handler.fullOutput());
    if (succeeded)
        monitor.setSucceeded(report.outcome());
    else
        monitor.setFailed(report.rejection().value_or(QStringLiteral("push failed")));
}

} // namespace PushCommandSupport

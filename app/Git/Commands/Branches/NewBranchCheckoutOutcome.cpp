/*
 * Turns a finished checkout run into the job's result, looking at cancellation first, then
 * success, then the refusal over local changes.
 */
#include "Git/Commands/Branches/NewBranchCheckoutOutcome.h"

#include <QRegularExpression>

#include "Git/OutputPatterns.h"

GitResult<> newBranchCheckoutOutcome(const GitResponse& response, JobMonitor& monitor) {
    // Tested before the response, so that a run ended by canceling is not reported as an ordinary
    // git failure.
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (response) {
        const QRegularExpressionMatch match =
            switchedToNewBranchRegex().match(response->stdErr + QLatin1Char('\n') + response->stdOut);
        // Without a match the run still counts as a success; only the monitor's message is not
        // set.
        if (match.hasMatch() && match.hasCaptured(1))
            monitor.update(100,
                           QStringLiteral("Switched to branch '") + match.captured(1) + QLatin1Char('\''),
                           JobMonitorState::succeeded);
        return {};
    }
    const GitResponseError& error = response.error();
    if (error.is(GitResponseError::Kind::unknownError) &&
        error.stdErr().startsWith(QStringLiteral(
            "error: Your local changes to the following files would be overwritten by checkout:")))
        return gitFailure(ResultError::checkoutLocalChangesWouldBeOverwritten(error.stdErr()));
    return error.toResult();
}

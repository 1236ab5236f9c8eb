/*
 * Holds what the remote commands share: the names of the configured remotes, searches that work
 * line by line, and the step from git's exit to a typed error. The two exit helpers look for a
 * connection error first and differ in the general error they fall back to.
 */
#include "Git/Commands/Remotes/RemoteCommandSupport.h"

#include "Git/GitConfigFile.h"
#include "Models/ConnectionError.h"

namespace RemoteCommandSupport {

QStringList remoteNames(const GitModule& gitModule) {
    QStringList names;
    // When the remotes cannot be read the list stays empty, just as for a repository that has
    // none.
    if (const auto configured = readRepositoryRemotes(gitModule)) {
        for (const Remote& remote : (*configured)->items())
            names << remote.name();
    }
    return names;
}

QRegularExpression lineExpression(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::MultilineOption);
}

std::optional<QString> firstCapture(const QRegularExpression& expression, const QString& text) {
    const QRegularExpressionMatch match = expression.match(text);
    // A group that took no part in the match gives nullopt, while one that matched empty text
    // gives an empty string.
    if (!match.hasMatch() || !match.hasCaptured(1))
        return std::nullopt;
    return match.captured(1);
}

std::optional<QString> unresolvedHostMessage(const QString& text) {
    static const QRegularExpression expression =
        lineExpression(QStringLiteral(" Could not resolve host: (.+)$"));
    // A line ending in " Could not resolve host: myhost" gives "Could not resolve host 'myhost'".
    const std::optional<QString> host = firstCapture(expression, text);
    if (!host)
        return std::nullopt;
    return QStringLiteral("Could not resolve host '") + *host + '\'';
}

ResultError callbackExitFailure(const QString& stdErr, const QString& fullOutput) {
    if (auto connection = ConnectionError::from(stdErr))
        return ResultError::connectionError(std::move(connection));
    return ResultError::gitCallbackUnknownError(fullOutput);
}

ResultError exitFailure(const QString& stdErr) {
    if (auto connection = ConnectionError::from(stdErr))
        return ResultError::connectionError(std::move(connection));
    return ResultError::gitUnknownError(QString(), stdErr);
}

// Leaves the job's closing state to the caller, as the monitor is const here and is only asked
// about cancellation.
GitResult<> streamedOutcome(const ExecuteWithCallbackResponse& response, const ProcessOutputHandler& handler,
                            const JobMonitor& monitor) {
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    if (response)
        return {};
    if (response.error().is(GitResponseError::Kind::errorExitCode))
        return gitFailure(callbackExitFailure(handler.stderrText(), handler.fullOutput()));
    return response.error().toResult();
}

} // namespace RemoteCommandSupport

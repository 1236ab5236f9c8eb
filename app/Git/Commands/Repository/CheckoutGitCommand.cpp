/*
 * Runs a branch checkout, repeating it while the index is locked, and turns the outcome into a
 * result and a job message. execute collects git's standard error in a ProcessOutputHandler; after
 * a success summary looks there for a line to show, and after a non-zero exit checkoutFailure
 * sorts the same text into an error. A cancel is looked at before either.
 */
#include "Git/Commands/Repository/CheckoutGitCommand.h"

#include <QRegularExpression>

#include "Git/Commands/Repository/CheckoutOutcome.h"
#include "Git/GitLfsProgressHandler.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Models/GitArguments.h"

namespace {

constexpr int kLockRetries = 3;

const QRegularExpression& upToDateExpression() {
    // Built once, on first use. The multiline option lets "^" and "$" match at each line, as the
    // text can hold several.
    static const QRegularExpression expression(QStringLiteral("^Your branch is up to date with '(.+)'.$"),
                                               QRegularExpression::MultilineOption);
    return expression;
}

const QRegularExpression& behindAheadExpression() {
    // The lazy ".+?" at the end takes just one character, so "by 3 commits, and can be
    // fast-forwarded" is captured as "by 3 commits".
    static const QRegularExpression expression(
        QStringLiteral("^Your branch is (behind)?(ahead of)? '(.+)' (by \\d+ commit.+?)"),
        QRegularExpression::MultilineOption);
    return expression;
}

const QRegularExpression& switchedExpression() {
    static const QRegularExpression expression(QStringLiteral("^Switched to branch '(.+)'"),
                                               QRegularExpression::MultilineOption);
    return expression;
}

} // namespace

// The order decides when several lines match: a tracking line wins over "Switched to branch",
// which is used only when no tracking line was found.
std::optional<QString> CheckoutGitCommand::summary(const QString& stderrText) {
    const QRegularExpressionMatch upToDate = upToDateExpression().match(stderrText);
    if (upToDate.hasMatch() && upToDate.hasCaptured(1))
        return QStringLiteral("Up to date with '") + upToDate.captured(1) + '\'';
    const QRegularExpressionMatch tracking = behindAheadExpression().match(stderrText);
    // Group 3 is the tracked branch and group 4 the distance. Groups 1 and 2 are optional and give
    // the direction, so each has to be asked for separately.
    if (tracking.hasMatch() && tracking.hasCaptured(3) && tracking.hasCaptured(4)) {
        if (tracking.hasCaptured(1))
            return QStringLiteral("Behind '") + tracking.captured(3) + QStringLiteral("' ") +
                   tracking.captured(4);
        if (tracking.hasCaptured(2))
            return QStringLiteral("Ahead of '") + tracking.captured(3) + QStringLiteral("' ") +
                   tracking.captured(4);
        return std::nullopt;
    }
    const QRegularExpressionMatch switched = switchedExpression().match(stderrText);
    if (switched.hasMatch() && switched.hasCaptured(1))
        return QStringLiteral("Switched to branch '") + switched.captured(1) + '\'';
    return std::nullopt;
}

GitResult<> CheckoutGitCommand::execute(const GitModule& gitModule, const Reference& branch, bool force,
                                        JobMonitor& monitor) {
    // The name stands before "--" in the command, where git would still read a leading dash as an
    // option.
    if (GitResult<> refused = refuseOptionLike(branch.name(), QStringLiteral("branch name")); !refused)
        return refused;
    QStringList arguments{QStringLiteral("checkout"), QStringLiteral("--progress")};
    if (force)
        arguments.append(QStringLiteral("--force"));
    arguments.append(branch.name());
    arguments.append(QStringLiteral("--"));

    ProcessOutputHandler handler(monitor);
    const GitLfsProgressHandler lfs(monitor);
    // Git LFS downloads the files of the new branch during the checkout, from the default remote.
    const GitRequest request =
        gitRequest(gitModule, arguments, {.env = lfs.environment(), .credentialsFor = QStringList()});
    const ExecuteWithCallbackResponse response =
        request.executeRetryingWhenLocked(EnvPathMode::brewAndParent, handler, monitor, kLockRetries);

    // Comes before the response is read, so that a git ended by the cancel is not reported as a
    // failed checkout; a cancel also wins over a run that succeeded.
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (response) {
        // Without a recognised line the checkout still succeeds and the job's message is left as
        // it is.
        if (const std::optional<QString> message = summary(handler.stderrText()))
            monitor.setSucceeded(*message);
        return {};
    }
    // Other kinds are the runner's own failures and keep their own error; git's text is only
    // sorted for a non-zero exit.
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();
    const QString stderrText = handler.stderrText();
    ResultError failure = checkoutFailure(stderrText);
    // The job gets this short text, while the returned error carries git's whole standard error.
    if (failure.is(ResultError::Kind::repositoryIsLocked))
        monitor.setFailed(QStringLiteral("repository is locked"));
    return gitFailure(std::move(failure));
}

/*
 * Runs a git command that needs the index lock, repeats it while the lock is taken, and turns the
 * last response into a result and a final monitor state. Callers run executeIndexCommand first and
 * hand its response, with the standard error they collected, to indexCommandOutcome. The remaining
 * functions recognise particular failures in git's messages and build path lists.
 */
#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Utils/FileNameBytes.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr int kLockRetries = 3;

} // namespace

QString indexLockRetryNotice(double delaySeconds) {
    return QStringLiteral("\ntarn: repository is locked. Retrying in ") +
           QString::number(delaySeconds, 'f', 1) + QStringLiteral("s\u2026\n");
}

ExecuteWithCallbackResponse executeIndexCommand(const GitRequest& request, JobMonitor& monitor,
                                                const LineHandler& stdoutHandler,
                                                const LineHandler& stderrHandler,
                                                const std::function<void()>& beforeRepetition) {
    // The loop ends only through its returns. Attempts count from 0 to 3, so git runs four times
    // at most.
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0) {
            // Called before the pause, so it also runs when the job turns out to be canceled
            // afterwards.
            if (beforeRepetition)
                beforeRepetition();
            const double delay = attempt * 0.5;
            monitor.appendOutput(indexLockRetryNotice(delay) + '\n');
            // Must match the delay announced above: attempt 2 gives 1.0 in the notice and 1000 ms
            // here. A cancellation is noticed when the pause is over.
            std::this_thread::sleep_for(std::chrono::milliseconds(500) * attempt);
            if (monitor.state() == JobMonitorState::canceled)
                return std::unexpected(GitResponseError::processError(ProcessError::canceled()));
        }
        // A fresh flag for each attempt; a lock seen earlier would otherwise cause a repetition
        // after an unrelated failure.
        auto locked = std::make_shared<std::atomic<bool>>(false);
        ExecuteWithCallbackResponse response =
            request.executeWithCallbackBt(EnvPathMode::brewAndParent, stdoutHandler,
                                          lockDetectingLineHandler(stderrHandler, locked), monitor);
        if (response || !response.error().is(GitResponseError::Kind::errorExitCode))
            return response;
        // After the last attempt the refused response itself is returned, so the caller can still
        // report the lock.
        if (attempt == kLockRetries || !locked->load())
            return response;
    }
}

GitResult<> indexCommandOutcome(const ExecuteWithCallbackResponse& response, JobMonitor& monitor,
                                const QString& stderrText, const QString& fullOutput,
                                const QString& succeededMessage, const QString& failedMessage) {
    // Tested before the response, so a canceled job counts as canceled even if git succeeded, and
    // the monitor's state is left alone.
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (response) {
        monitor.setSucceeded(succeededMessage);
        return {};
    }
    monitor.setFailed(failedMessage);
    if (response.error().is(GitResponseError::Kind::errorExitCode)) {
        if (std::optional<ResultError> locked = lockedRepositoryError(stderrText))
            return gitFailure(*locked);
        return gitFailure(ResultError::gitCallbackUnknownError(fullOutput));
    }
    return response.error().toResult();
}

std::optional<ResultError> lockedRepositoryError(const GitResponseError& error) {
    if (!error.is(GitResponseError::Kind::unknownError))
        return std::nullopt;
    return lockedRepositoryError(error.stdErr());
}

std::optional<ResultError> patchDoesNotApplyError(const GitResponseError& error) {
    if (!error.is(GitResponseError::Kind::unknownError))
        return std::nullopt;
    const QString& stdErr = error.stdErr();
    // The message must open the text; a warning printed before it means no match.
    if (!stdErr.startsWith(QStringLiteral("error: patch failed")) ||
        !stdErr.contains(QStringLiteral("patch does not apply")))
        return std::nullopt;
    return ResultError::patchDoesNotApply(stdErr);
}

// Two paths "a" and "b" become three bytes: a, NUL, b.
QByteArray nulSeparated(const QStringList& paths) {
    return FileNameBytes::encode(paths.join(QChar(u'\0')));
}

#pragma once

// What the commands that change the index (stage, unstage, discard) share: the loop that runs git again
// while another process holds the index lock, the reading of a run's outcome into the job's monitor, and
// the recognition of git's lock and patch failures.

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "Git/GitRequest.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitResponseError.h"
#include "Models/GitResult.h"
#include "Models/ResultError.h"

// The line written into the job's output before a repetition after delaySeconds: a line feed,
// "tarn: repository is locked. Retrying in " with the delay in tenths of seconds, "s…" and a line feed.
QString indexLockRetryNotice(double delaySeconds);

// Runs request through the library's spawner (PATH mode brewAndParent) and runs it again, at most three
// more times after pauses of 0.5, 1.0 and 1.5 s, while it exits non-zero after a standard-error line that
// says the index is locked. Every attempt echoes its command line; the handlers serve all attempts, and
// beforeRepetition runs before each repetition (a collecting handler forgets the refused attempt there,
// so that git's message is reported once). A job canceled during a pause starts no further git.
ExecuteWithCallbackResponse executeIndexCommand(const GitRequest& request, JobMonitor& monitor,
                                                const LineHandler& stdoutHandler,
                                                const LineHandler& stderrHandler,
                                                const std::function<void()>& beforeRepetition = {});

// The end of an index command's run: canceled when the job was canceled; on success the monitor ends with
// succeededMessage; on a non-zero exit it is marked failed with failedMessage and the result is
// repositoryIsLocked (stderrText says so) or gitCallbackUnknownError with fullOutput; any other failure
// also marks it failed and is mapped by GitResponseError::toResult().
GitResult<> indexCommandOutcome(const ExecuteWithCallbackResponse& response, JobMonitor& monitor,
                                const QString& stderrText, const QString& fullOutput,
                                const QString& succeededMessage, const QString& failedMessage);

// repositoryIsLocked when error is an unknownError whose standard error says that the index is locked.
std::optional<ResultError> lockedRepositoryError(const GitResponseError& error);
// patchDoesNotApply when error is an unknownError whose standard error begins with "error: patch failed"
// and contains "patch does not apply".
std::optional<ResultError> patchDoesNotApplyError(const GitResponseError& error);

// The paths joined with NUL characters (none after the last), as UTF-8.
QByteArray nulSeparated(const QStringList& paths);

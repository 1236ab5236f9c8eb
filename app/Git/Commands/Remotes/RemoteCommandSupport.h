#pragma once

// Pieces that the commands which talk to remotes share: the canceled check that wins over git's outcome,
// first-match lookups in git's output, and the failures of runs that git ended with a non-zero exit.

#include <optional>

#include <QRegularExpression>
#include <QString>

#include "Git/GitRequest.h"
#include "Git/ProcessOutputHandler.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace RemoteCommandSupport {

// An expression in which "^" and "$" match at every line.
QRegularExpression lineExpression(const QString& pattern);

// Capture group 1 of the first match in text; none without a match or when the group took no part.
std::optional<QString> firstCapture(const QRegularExpression& expression, const QString& text);

inline bool isCanceled(const JobMonitor& monitor) {
    return monitor.state() == JobMonitorState::canceled;
}

// "Could not resolve host '<host>'" when text names a host that could not be resolved.
std::optional<QString> unresolvedHostMessage(const QString& text);

// The names of the repository's configured remotes, for a run that may talk to any of them.
QStringList remoteNames(const GitModule& gitModule);

// connectionError when stdErr shows one, else gitCallbackUnknownError with fullOutput.
ResultError callbackExitFailure(const QString& stdErr, const QString& fullOutput);
// connectionError when stdErr shows one, else gitUnknownError with an empty standard output.
ResultError exitFailure(const QString& stdErr);

// The outcome of a streamed run through handler: canceled when the job was canceled, success, for git's
// non-zero exit callbackExitFailure, or the runner's own failure.
GitResult<> streamedOutcome(const ExecuteWithCallbackResponse& response, const ProcessOutputHandler& handler,
                            const JobMonitor& monitor);

} // namespace RemoteCommandSupport

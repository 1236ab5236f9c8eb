/*
 * Classifies failed git runs by matching fixed English phrases in their standard error.
 */
#include "Models/RevisionErrors.h"

namespace {

const QLatin1String kUnknownRevision("unknown revision or path not in the working tree.");

} // namespace

// Accepts whatever isUnknownRevision accepts, plus the "bad revision" wording.
bool isBadRevision(const ResultError& error) {
    return error.is(ResultError::Kind::gitUnknownError) &&
           (error.stdErr().contains(QLatin1String("fatal: bad revision")) ||
            error.stdErr().contains(kUnknownRevision));
}

bool isUnknownRevision(const ResultError& error) {
    return error.is(ResultError::Kind::gitUnknownError) && error.stdErr().contains(kUnknownRevision);
}

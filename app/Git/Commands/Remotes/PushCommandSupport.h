#pragma once

// The run shared by the pushes of a refspec, of several branches and of several tags.

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace PushCommandSupport {

// Runs git with arguments, a push to remote, through the library's spawner (with the credential channel
// for that remote); on success the job ends with successMessage.
// Failures fail the job with "push failed"; git's non-zero exit gives connectionError, or else
// gitUnknownError with git's standard error (callbackFailure false) or gitCallbackUnknownError with the
// whole output (callbackFailure true).
GitResult<> run(const GitModule& gitModule, const QString& remote, const QStringList& arguments,
                const QString& successMessage, bool callbackFailure, JobMonitor& monitor);

} // namespace PushCommandSupport

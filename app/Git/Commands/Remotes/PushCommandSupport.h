#pragma once

// The run shared by the pushes of a refspec, of several branches and of several tags.

#include <QString>
#include <QStringList>

#include "Git/ProcessOutputHandler.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace PushCommandSupport {

// Runs git's push with arguments (and "--porcelain"), a push to remote, through the library's spawner with
// the credential channel for that remote; the job ends with what git reports it did (PushPorcelain).
// Failures fail the job with the references git refused, or "push failed"; git's non-zero exit gives
// connectionError, or else gitUnknownError with git's standard error (callbackFailure false) or
// gitCallbackUnknownError with the whole output (callbackFailure true).
GitResult<> run(const GitModule& gitModule, const QString& remote, const QStringList& arguments,
                bool callbackFailure, JobMonitor& monitor);

// The arguments of a push with "--porcelain" added, for the pushes that read their outcome themselves.
QStringList withReport(const QStringList& arguments);
// Ends the job of a push run with withReport's arguments with what git reported: the references it changed,
// or those it refused ("push failed" when it named none). A canceled job keeps its state.
void reportOutcome(bool succeeded, const ProcessOutputHandler& handler, JobMonitor& monitor);

} // namespace PushCommandSupport

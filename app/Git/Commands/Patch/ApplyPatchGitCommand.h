#pragma once

// Applies a mailbox-style patch (as git format-patch writes it) as new commits, from a file or from
// bytes in memory; or applies the changes of any patch file to the working tree.

#include <optional>

#include <QByteArray>
#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct ApplyPatchGitCommand {
    // The job ends succeeded with "Applied", or failed with "Cannot apply patch"; a failed apply is left
    // as git left it.
    static GitResult<> execute(const GitModule& gitModule, const QString& patchPath,
                               const std::optional<QString>& gpgKey, JobMonitor& monitor);
    static GitResult<> execute(const GitModule& gitModule, const QByteArray& patchData,
                               const std::optional<QString>& gpgKey, JobMonitor& monitor);
    // The changes of the patch file go into the working tree and the index by git's three-way apply;
    // where a change does not apply cleanly, the conflict is left in the file for the user to resolve. The
    // job ends succeeded with "Applied", or failed with "Cannot apply patch".
    static GitResult<> applyToWorkingTree(const GitModule& gitModule, const QString& patchPath,
                                          JobMonitor& monitor);
    // The same with the patch's bytes on git's standard input; the job's message is left as git's run
    // left it.
    static GitResult<> applyDataToWorkingTree(const GitModule& gitModule, const QByteArray& patchData,
                                              JobMonitor& monitor);
};

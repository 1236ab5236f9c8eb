#pragma once

// Applies a mailbox-style patch (as git format-patch writes it) as new commits, from a file or from
// bytes in memory.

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
};

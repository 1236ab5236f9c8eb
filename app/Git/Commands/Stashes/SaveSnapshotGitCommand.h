#pragma once

// A snapshot: a stash entry of the local changes that leaves them in the working tree. The stash commit is
// made by "stash create" and added to the stash list by "stash store"; new files can be staged first so
// that the snapshot holds them (they stay staged).

#include <optional>

#include <QDateTime>
#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace SaveSnapshotGitCommand {

// "Snapshot on '<branch>' " and the time in the medium date and short time style of the user's locale.
QString defaultMessage(const QString& branchName, const QDateTime& now = QDateTime::currentDateTime());

// True when a snapshot was stored; false, with "No local changes to save" on the monitor, when the
// working tree has nothing to record (git's store step would fail on the empty commit id).
GitResult<bool> execute(const GitModule& gitModule, const std::optional<QString>& message, bool stageNewFiles,
                        const QString& branchName, JobMonitor& monitor);

} // namespace SaveSnapshotGitCommand

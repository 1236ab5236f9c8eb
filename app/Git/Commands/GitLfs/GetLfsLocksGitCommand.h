#pragma once

// The Git LFS file locks of a repository, as git-lfs lists them, for the file lists that show who holds a
// lock.

#include <map>
#include <optional>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace GetLfsLocksGitCommand {

struct LfsLock {
    QString path;
    QString owner;

    friend bool operator==(const LfsLock&, const LfsLock&) = default;
};

// Owner by path; a later line for a path replaces an earlier one. Lines that do not read are logged and
// left out; only a failing git run fails.
GitResult<std::map<QString, QString>> execute(const GitModule& gitModule, JobMonitor* monitor = nullptr);

// One line of "git lfs locks": exactly three tab-separated fields (path, owner, id); the path trimmed of
// white space, the owner as it is.
std::optional<LfsLock> parseLfsLock(const QString& line);

} // namespace GetLfsLocksGitCommand

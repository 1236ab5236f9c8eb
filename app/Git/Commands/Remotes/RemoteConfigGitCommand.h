#pragma once

// The remotes of a repository's configuration, each change one git run with its names and URLs after
// "--", so that a value named like an option is still taken as itself:
//   "remote add -- <name> <url>", "remote set-url -- <name> <url>", "remote rename -- <old> <new>",
//   "remote remove -- <name>", and, for a submodule's remote, "submodule set-url -- <folder> <url>" in the
//   superproject.
// Each blocks until git has finished; canceling the job ends git.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace RemoteConfigGitCommand {

GitResult<> add(const GitModule& gitModule, const QString& name, const QString& url, JobMonitor& monitor);
GitResult<> setUrl(const GitModule& gitModule, const QString& name, const QString& url, JobMonitor& monitor);
GitResult<> rename(const GitModule& gitModule, const QString& oldName, const QString& newName,
                   JobMonitor& monitor);
GitResult<> remove(const GitModule& gitModule, const QString& name, JobMonitor& monitor);
// folder is the submodule's path inside superproject's working tree.
GitResult<> setSubmoduleUrl(const GitModule& superproject, const QString& folder, const QString& url,
                            JobMonitor& monitor);

} // namespace RemoteConfigGitCommand

#pragma once

// Whether a remote repository can be reached and read with the user's credentials, before anything is
// cloned or saved: the remote is asked for its HEAD and the answer is thrown away. The clone and
// edit-remote sheets call it from their connection test.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"

namespace GetRemoteHeadGitCommand {

// Blocks until git has ended. url is any remote location git accepts; one that begins with "-" is refused
// before git runs. With a monitor, the command line goes to its output and its cancel action stops git.
GitResult<> execute(const QString& url, JobMonitor* monitor = nullptr);

} // namespace GetRemoteHeadGitCommand

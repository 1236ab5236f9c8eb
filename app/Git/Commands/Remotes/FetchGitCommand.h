#pragma once

// One fetch for an opened repository: progress into the job, a one-line summary of the references that
// changed, and git's failures as errors that the error window can act on (an unknown host, a rejected
// login, a local tag that the remote would overwrite).

#include <chrono>
#include <memory>

#include "Git/Commands/Remotes/FetchTarget.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class FetchGitCommand {
public:
    // An unattended fetch (the automatic one, which the user did not start) never asks for a login (the
    // credential prompt program is given "NO_PROMPT") and runs none of the repository's hooks until the
    // user has trusted it, and it is ended after unattendedTimeLimit(). Blocks until git has ended; a job
    // canceled meanwhile gives canceled.
    static GitResult<> execute(const std::shared_ptr<const GitModule>& gitModule, const FetchTarget& target,
                               bool tags, bool unattended, bool force, JobMonitor& monitor);

    // How long an unattended fetch may run: a server that takes the connection and never answers would
    // otherwise hold it, and with it every later automatic fetch of that remote, until the user cancels it.
    // Five minutes, half the interval of the automatic fetches; tests set a shorter one.
    static std::chrono::milliseconds unattendedTimeLimit();
    static void setUnattendedTimeLimit(std::chrono::milliseconds limit);
};

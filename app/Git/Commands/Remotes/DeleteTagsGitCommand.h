#pragma once

// Deletes tags on every chosen remote, one remote after the other, and then in the local repository. The
// first remote that fails ends the command: later remotes and the local tags are left as they are.

#include <memory>
#include <vector>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class DeleteTagsGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule,
                               const std::vector<std::shared_ptr<const Tag>>& tags,
                               const std::vector<Remote>& remotes, JobMonitor& monitor);
};

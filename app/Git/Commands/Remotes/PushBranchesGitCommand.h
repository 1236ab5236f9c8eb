#pragma once

// Pushes several local branches at once, all or none, each with its upstream set.

#include <memory>
#include <vector>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class PushBranchesGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule, const Remote& remote,
                               const std::vector<std::shared_ptr<const LocalBranch>>& branches,
                               JobMonitor& monitor);
};

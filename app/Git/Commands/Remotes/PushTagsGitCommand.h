/*
 * Declares a single static call that pushes a set of tags in one git run and returns how that
 * went.
 */
#pragma once

// Pushes several tags.

#include <memory>
#include <vector>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class PushTagsGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule, const Remote& remote,
                               const std::vector<std::shared_ptr<const Tag>>& tags, JobMonitor& monitor);
};

#pragma once

// Removes one variable from a repository's git configuration or from the user's.

#include <cstdint>

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct UnsetGitConfigGitCommand {
    // none passes no option (git then changes the repository's own file).
    enum class Location : uint8_t { none, local, global };

    static GitResult<> execute(const GitModule& gitModule, Location location, const QString& key);
};

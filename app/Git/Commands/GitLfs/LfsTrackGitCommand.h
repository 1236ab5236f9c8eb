#pragma once

// Adds Git LFS tracking patterns to the repository.

#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class LfsTrackGitCommand {
public:
    // Each pattern is one argument after "--"; a pattern that begins with "-" is refused before git runs.
    static GitResult<> execute(const GitModule& gitModule, const QStringList& patterns);
};

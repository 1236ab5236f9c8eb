#pragma once

// Adds Git LFS tracking patterns to the repository.

#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class LfsTrackGitCommand {
public:
    // Each pattern is one argument after "--"; a pattern that begins with "-" is refused before git runs.
    static GitResult<> execute(const GitModule& gitModule, const QStringList& patterns);
    // Tracks the one file at path (relative to the top of the working tree), taken literally, not as a
    // pattern. Git LFS ends successfully even when it could not write ".gitattributes", so the result is
    // what git's attributes say of the path afterwards: a failure carries Git LFS's own words.
    static GitResult<> trackFile(const GitModule& gitModule, const QString& path);
};

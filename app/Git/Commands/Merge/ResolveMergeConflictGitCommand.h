#pragma once

// Writes the merged text that the built-in merger produced into a conflicted file and marks it resolved.

#include <QString>

#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class ResolveMergeConflictGitCommand {
public:
    // A file that cannot be written gives unknown and leaves the conflict as it was.
    static GitResult<> execute(const GitModule& gitModule, const ChangedFile& changedFile,
                               const QString& content);
};

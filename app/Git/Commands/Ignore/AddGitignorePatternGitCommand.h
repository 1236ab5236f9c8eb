#pragma once

// Appends an ignore pattern (one or more lines) to the repository's top-level ".gitignore".

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct AddGitignorePatternGitCommand {
    // A line feed is added first when the file does not end with one; the file is replaced atomically.
    static GitResult<> execute(const GitModule& gitModule, const QString& pattern);
};

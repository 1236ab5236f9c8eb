#pragma once

// The author date of the repository's first commit: the oldest of HEAD's root commits, so that a history
// that merged unrelated ones (a subproject brought in later) still starts where it began.

#include <optional>

#include <QDateTime>

#include "Models/GitModule.h"

class GetRootCommitDateGitCommand {
public:
    // None for a failed run, an empty history or output that holds no date.
    static std::optional<QDateTime> execute(const GitModule& gitModule);
};

#pragma once

// The author date of the repository's root commit; of the newest one when unrelated histories were merged.

#include <optional>

#include <QDateTime>

#include "Models/GitModule.h"

class GetRootCommitDateGitCommand {
public:
    // None for a failed run, an empty history or output that holds no date.
    static std::optional<QDateTime> execute(const GitModule& gitModule);
};

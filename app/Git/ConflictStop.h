#pragma once

// What a git run that stopped on conflicts says, in Tarn's words: which operation stopped (told from git's
// English output, which Tarn's git runs always give), a title and the advice of what to do next, and git's
// own output without its hints, which name command lines. A failure of another kind is no conflict stop.

#include <cstdint>
#include <optional>

#include <QString>

#include "Models/ResultError.h"

struct ConflictStop {
    enum class Operation : uint8_t { merge, rebase, cherryPick, revert, patches, stash, unknown };

    Operation operation = Operation::unknown;
    // "The merge stopped on conflicts".
    QString title;
    // What the user does next, and where.
    QString advice;
    // git's output without its "hint:" lines.
    QString gitOutput;

    // The stop that error tells of: a failed git run whose output names conflicts.
    static std::optional<ConflictStop> read(const ResultError& error);
};

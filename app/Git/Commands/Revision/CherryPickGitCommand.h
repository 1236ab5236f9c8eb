#pragma once

// Applies commits on top of HEAD. Picks whose changes are already present (empty picks, which git
// refuses) are skipped until the sequence finishes.

#include <optional>

#include <QList>
#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResponseError.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

struct CherryPickGitCommand {
    // A conflict returns git's error and leaves the cherry-pick in progress. At most one skip per pick
    // runs: each skip moves git's sequence one commit on.
    static GitResult<> execute(const GitModule& gitModule, const QList<Sha>& shas, bool noCommit,
                               bool appendOrigin, std::optional<int> parentNumber,
                               const std::optional<QString>& gpgKey, JobMonitor* monitor);

    // Git ran, exited non-zero, and says the pick would commit nothing.
    static bool isEmptyPickError(const GitResponseError& error);
};

#pragma once

// The commits a finished rebase left out because the branch it rebased onto has their changes already
// (git's "skipped previously applied commit" warnings in the rebase's output), each with its subject, so
// that the user hears which commits the branch no longer holds.

#include <vector>

#include <QString>

#include "Models/GitModule.h"

struct LeftOutCommitsGitCommand {
    struct Commit {
        QString shortId;
        QString subject;
        friend bool operator==(const Commit&, const Commit&) = default;
    };

    // The abbreviated ids git named, in its order, without repeats.
    static QStringList skippedIds(const QString& rebaseOutput);
    // Those commits with their subjects read from git; a commit git cannot show keeps an empty subject.
    static std::vector<Commit> execute(const GitModule& gitModule, const QString& rebaseOutput);
};

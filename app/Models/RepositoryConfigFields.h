#pragma once

// The settings that Tarn keeps for one repository, as its settings file holds them, with the defaults of a
// repository that has no settings yet (RepositoryConfig holds them as a snapshot).

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Models/RevisionSearchQuery.h"

struct RepositoryConfigFields {
    QStringList pinnedReferences;
    std::optional<QString> signingKey;
    bool signOff = false;
    // Clamped into 0 to 4294967295 by every RepositoryConfig: the file keeps an unsigned 32-bit number.
    int64_t tabWidth = 4;
    bool showBugtrackerLinks = true;
    // Kept as the file holds it; whether shared commands run is the user's answer in the preferences
    // (RepositoryConfigTrust::sharedCommandsTrusted), which the repository cannot preset.
    bool trustSharedCommands = false;
    std::optional<QString> recentRemote;
    std::optional<QString> pushLastCustomRefspec;
    std::optional<QString> leanBranchingMainBranch;
    bool leanBranchingNoFastForward = false;
    std::optional<QString> recentNewBranchPrefix;
    bool gitignoreSuggestionDismissed = false;
    // Newest first; at most 10 when kept through RepositoryConfig::recentRevisionSearchQueriesAdding().
    std::vector<RevisionSearchQuery> recentRevisionSearchQueries;

    friend bool operator==(const RepositoryConfigFields&, const RepositoryConfigFields&) = default;
};

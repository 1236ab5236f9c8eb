#pragma once

// The size of a repository's object database, from git's count-objects, for the repository browser.

#include <cstdint>
#include <optional>

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace GetCountObjectsGitCommand {

struct RepositorySize {
    // Bytes: the packs, or the loose objects when there are no packs.
    int64_t repositorySize = 0;
    // Bytes of garbage files.
    int64_t garbageSize = 0;

    friend bool operator==(const RepositorySize&, const RepositorySize&) = default;
};

// git's failure, or the sizes; an output without the sizes gives 0 and 0 (after an error-level log).
GitResult<RepositorySize> execute(const GitModule& gitModule);

// The "size", "size-pack" and "size-garbage" lines (KiB) of "count-objects --verbose"; none when one is
// missing.
std::optional<RepositorySize> parseRepositorySizeInfo(const QString& output);

} // namespace GetCountObjectsGitCommand

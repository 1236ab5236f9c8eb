#pragma once

// Fetching from a repository's remotes with git, pruning remote branches that are gone.

#include <optional>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Remote.h"

// What to fetch: one remote, every remote, or git's default.
struct FetchTarget {
    enum class Kind : uint8_t { remote, all, defaultTarget };

    static FetchTarget ofRemote(Remote remote) { return FetchTarget{Kind::remote, std::move(remote)}; }
    static FetchTarget allRemotes() { return FetchTarget{Kind::all, std::nullopt}; }
    static FetchTarget defaultRemote() { return FetchTarget{Kind::defaultTarget, std::nullopt}; }

    Kind kind;
    std::optional<Remote> remote;
};

namespace FetchGitCommand {

// "git fetch --prune" with "--tags" and "--force" as asked; noCredentialPrompt sets NO_PROMPT to "1" (else
// "0") so that the credential helper answers only from what it knows. A remote name that begins with "-"
// is refused. Canceling the monitor ends git.
GitResult<> execute(const GitModule& gitModule, const FetchTarget& target, bool fetchTags,
                    bool noCredentialPrompt, bool force, JobMonitor& monitor);

} // namespace FetchGitCommand

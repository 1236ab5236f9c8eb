#pragma once

// The behind and ahead counts of a repository's current branch against its upstream branch, for the
// toolbar's pull and push badges. Until the repository model refreshes them itself, a tab reads them
// here: HEAD's branch, its upstream from the repository's git configuration ("branch.<name>.remote" and
// "branch.<name>.merge"), and the counts through the library's walk.

#include <cstdint>
#include <optional>

class GitModule;

struct UpstreamCounts {
    int64_t behind = 0;
    int64_t ahead = 0;

    friend bool operator==(const UpstreamCounts&, const UpstreamCounts&) = default;
};

// None when HEAD is detached, the branch has no upstream, or it cannot be read. Behind and ahead are -1
// when the upstream branch is configured but does not exist among the remote branches. Blocks while the
// library walks the history.
std::optional<UpstreamCounts> readUpstreamCounts(const GitModule& gitModule);

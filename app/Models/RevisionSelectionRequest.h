#pragma once

// What the commit list should select once a refresh has delivered its snapshot: commits named by their
// commit-store handle or by their id, or the commit HEAD points to. Passed through the refresh unchanged.

#include <variant>
#include <vector>

#include "Models/OidHandle.h"
#include "Models/Sha.h"

struct RevisionSelectionRequest {
    std::vector<std::variant<OidHandle, Sha>> commits;
    // Selects HEAD's commit; commits is then empty.
    bool head = false;

    static RevisionSelectionRequest headCommit() { return RevisionSelectionRequest{{}, true}; }
};

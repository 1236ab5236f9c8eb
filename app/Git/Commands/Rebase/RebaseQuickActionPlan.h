#pragma once

// The quick actions of the commit list's interactive-rebase menu: each picks the destination of the
// rebase (one commit below the first commit the action changes, so that this commit is in the list) and
// the action the rebase window opens with. Commits come newest first.

#include <memory>
#include <optional>
#include <vector>

#include "Models/GitModule.h"
#include "Models/GitPoint.h"
#include "Models/RebaseTodoList.h"
#include "Models/Sha.h"

enum class RebaseQuickAction : uint8_t {
    rebaseToHere,
    reword,
    edit,
    fixupIntoParent,
    squashIntoParent,
    drop
};

struct RebaseQuickActionPlan {
    // Absent: the rebase starts at the root.
    std::shared_ptr<const GitPoint> destination;
    RebaseInteractiveAction::Value action;
};

// The destination a rebase names for a commit: its full id; absent (the root) without one.
std::shared_ptr<const GitPoint> commitPoint(const std::optional<Sha>& sha);

// The first parent of a commit, read with git; nothing for a root commit or an unknown one.
std::optional<Sha> firstParentOf(const GitModule& gitModule, const Sha& sha);

// Nothing when the action cannot apply (no commits, or the commit that would receive the others is
// missing: a root commit cannot be squashed, fixed up into its parent or dropped).
std::optional<RebaseQuickActionPlan>
planRebaseQuickAction(const GitModule& gitModule, RebaseQuickAction action, const std::vector<Sha>& commits);

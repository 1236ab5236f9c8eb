#pragma once

// What a command hands to a neighbouring feature whose folder it cannot include (that feature includes the
// command's): the blame window that Blame opens, and the end of a lean-branching sync after a rebase was
// aborted. A part of the tab's command table (TabCommands::handOffs), which the neighbouring feature's
// installer fills; while an entry is empty the command does without it. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "Models/ChangedFile.h"
#include "Models/Reference.h"
#include "Models/Sha.h"

class TabContext;

// What the blame window opens with.
struct BlameWindowRequest {
    std::shared_ptr<const ChangedFile> file;
    // None for the working tree.
    std::optional<Sha> sha;
    // None for the working tree, or when no reference points at the chosen tip.
    std::shared_ptr<const Reference> targetReference;
};

struct CommandHandOffHooks {
    // Opens the blame window of the tab for request; while empty, Blame cannot run.
    std::function<void(TabContext&, const BlameWindowRequest& request)> openBlameWindow;
    // Run after an aborted rebase, where the lean-branching workflow stops its sync when one is under way.
    // It calls then (the submodule update and the refresh) on the main thread once it is done, at once when
    // it has nothing to do; while empty, then runs at once.
    std::function<void(TabContext&, const std::function<void(TabContext&)>& then)> afterRebaseAbort;
};

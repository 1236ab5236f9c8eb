#pragma once

// When each repository command of the main menus, the toolbar and quick launch may run: a few facts read
// from a tab's current snapshot and status (RepositoryCommandState), and for each command the rule over
// them (isEnabled). A command does nothing when its rule says no, and a menu item is enabled exactly when
// its command has a handler and its rule says yes, so that an item is never offered that would do nothing.
// Plain values and functions; main thread (the state is read from the tab's controller, from the snapshot
// alone: menus ask on every key press, so no history is walked here).

#include <cstdint>

#include "Models/RepositoryState.h"

class TabContext;

enum class RepositoryCommand : uint8_t {
    checkoutBranch,
    createBranch,
    createTag,
    createWorktree,
    merge,
    rebase,
    resetBranch,
    fastForward,
    fetch,
    quickFetch,
    pull,
    push,
    quickPush,
    addRemote,
    editRemote,
    removeRemote,
    disableAutomaticFetch,
    bisectStart,
    bisectGood,
    bisectBad,
    bisectSkip,
    bisectReset,
};

struct RepositoryCommandState {
    // The repository is open and read: module, snapshot, status and commit store are all there.
    bool open = false;
    // HEAD names a commit.
    bool hasHeadCommit = false;
    // HEAD names a branch that has a commit.
    bool onBranch = false;
    bool hasTrackedChanges = false;
    RepositoryState::Kind operation = RepositoryState::Kind::ok;
    int remoteCount = 0;
    // The checked-out branch's upstream is one of the snapshot's remote branches.
    bool upstreamKnown = false;

    static RepositoryCommandState of(const TabContext& controller);
};

bool isEnabled(RepositoryCommand command, const RepositoryCommandState& state);

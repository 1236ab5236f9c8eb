#pragma once

// A repository tab's changes to its settings files: every change starts from the file's current content,
// so that a change another tab or another program made after this tab read the file survives; the result
// is written when it changed and the file may be written, and kept as the tab's. The commit list's
// collapse state and the hide-tags and hide-stashes switches are kept this way. Owned by the tab's
// controller; holds the tab's RepositorySettings (the other collaborators read them through a const
// reference), reads the tab's model and reloads through hooks. Main thread.

#include <functional>
#include <memory>

#include "Controllers/Repository/RepositoryControllerState.h"
#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"
#include "Models/CollapseState.h"

class RepositorySettingsUpdates {
public:
    struct Hooks {
        // Reads everything again.
        std::function<void()> refreshAll;
        // Makes data the tab's snapshot.
        std::function<void(std::shared_ptr<const RepositoryData> data)> reloadRevisionList;
    };

    RepositorySettingsUpdates(const RepositoryModelState& model, Hooks hooks);

    // The tab's repository and settings. The mutable one is for the controller, which hands them to the
    // tab's features.
    const RepositorySettings& settings() const { return settings_; }
    RepositorySettings& settings() { return settings_; }
    // The tab shows module: its settings are dropped until they are read again.
    void open(std::shared_ptr<const GitModule> module);

    // Reads either settings file again when its modification time changed.
    void reloadSettingsIfChanged();
    // Each reads the file afresh, applies modification and keeps the result. None without a repository.
    std::shared_ptr<const RepositoryConfig> updateRepositoryConfig(
        const std::function<RepositoryConfig::Fields(RepositoryConfig::Fields)>& modification);
    std::shared_ptr<const WorktreeConfig>
    updateWorktreeConfig(const std::function<WorktreeConfig::Fields(WorktreeConfig::Fields)>& modification);
    // Stores the commit list's collapse state in the worktree settings and rebuilds the list with it.
    void updateCollapseState(std::shared_ptr<const CollapseState> state);
    // Flip the worktree's hide-tags and hide-stashes settings, then read everything again.
    void toggleHideTags();
    void toggleHideStashes();
    // Flips the snapshot's first-parent (collapse-all) mode.
    void toggleShowFirstParent();

private:
    const RepositoryModelState& model_;
    RepositorySettings settings_;
    Hooks hooks_;
};

#pragma once

// The settings that a repository tab holds: the current snapshots of its two settings files with the
// modification times at which they were read. The tab's repository controller owns one and calls
// reloadSettingsIfChanged() when it may have missed a change (another process, another tab of the same
// repository). Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"
#include "Models/GitModule.h"

class RepositorySettings {
public:
    explicit RepositorySettings(std::shared_ptr<const GitModule> gitModule = nullptr)
        : gitModule(std::move(gitModule)) {}

    struct Reloaded {
        bool repositoryConfig = false;
        bool worktreeConfig = false;
    };

    // Loads each file whose modification time differs from the one recorded (two absent times are equal;
    // a file never loaded is always loaded). A snapshot that loads equal to the held one is kept as the
    // same object; the answer says which snapshots were replaced.
    Reloaded reloadSettingsIfChanged();

    // Stores the commit view's draft, unless git holds a merge message ("MERGE_MSG" in the worktree's git
    // directory is not empty): then a non-empty message that differs is written to that file, where the
    // edit of git's message survives until the merge ends. worktreeConfig becomes what is now current and
    // worktreeSettingsUpdateTime the file's date, so that the change detection does not reload the file just
    // written. Nothing without a module.
    void saveDraftMessage(const QString& draftMessage);
    // A read-modify-write of the worktree's file: loads it, applies change to its fields and saves the
    // result when it differs and the file may be written. worktreeConfig becomes the result and
    // worktreeSettingsUpdateTime the file's date. When the file can be neither read nor set aside, the
    // change applies to the held settings (in memory only). Nothing without a module.
    void updateWorktreeConfig(const std::function<void(WorktreeConfig::Fields& fields)>& change);

    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const RepositoryConfig> repositoryConfig;
    std::optional<FileTime> repositoryConfigUpdateTime;
    std::shared_ptr<const WorktreeConfig> worktreeConfig;
    std::optional<FileTime> worktreeSettingsUpdateTime;
};

#pragma once

// The settings that a repository tab holds: the current snapshots of its two settings files with the
// modification times at which they were read. The tab's repository controller owns one and calls
// reloadSettingsIfChanged() when it may have missed a change (another process, another tab of the same
// repository). Main thread.

#include <memory>
#include <optional>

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

    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const RepositoryConfig> repositoryConfig;
    std::optional<FileTime> repositoryConfigUpdateTime;
    std::shared_ptr<const WorktreeConfig> worktreeConfig;
    std::optional<FileTime> worktreeSettingsUpdateTime;
};

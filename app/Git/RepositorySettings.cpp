#include "Git/RepositorySettings.h"

namespace {

// Reads the time before loading: a write that lands while the file is read then shows as a change at the
// next check instead of being recorded as seen.
template <typename Config>
bool reloadIfChanged(const GitModule& gitModule, const QString& file, std::shared_ptr<const Config>& held,
                     std::optional<FileTime>& heldTime) {
    const std::optional<FileTime> time = FileManager::modificationDate(file);
    if (held && time == heldTime)
        return false;
    auto loaded = Config::loadFromDisk(gitModule).config;
    heldTime = time;
    if (held && *loaded == *held)
        return false;
    held = std::move(loaded);
    return true;
}

} // namespace

RepositorySettings::Reloaded RepositorySettings::reloadSettingsIfChanged() {
    if (!gitModule)
        return {};
    Reloaded reloaded;
    reloaded.repositoryConfig = reloadIfChanged(*gitModule, gitModule->repositoryConfigUrl(),
                                                repositoryConfig, repositoryConfigUpdateTime);
    reloaded.worktreeConfig = reloadIfChanged(*gitModule, gitModule->worktreeConfigUrl(), worktreeConfig,
                                              worktreeSettingsUpdateTime);
    return reloaded;
}

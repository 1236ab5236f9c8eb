// The tab's settings updates: every change starts from the file's current content, so that a change
// another tab or another program made after this tab read the file survives.

#include "Controllers/Repository/RepositoryController.h"

#include <algorithm>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Platform/Log.h"

namespace {

// Loads the file, applies the modification to the loaded fields and replaces the held settings
// with the result. The change stays in force in memory even if the file cannot be saved; a failed
// save is logged and not reported to the caller.
template <typename Config>
std::shared_ptr<const Config>
updateConfig(const GitModule& gitModule, const QString& file,
             const std::function<typename Config::Fields(typename Config::Fields)>& modification,
             std::shared_ptr<const Config>& held, std::optional<FileTime>& heldTime) {
    const typename Config::Loaded loaded = Config::loadFromDisk(gitModule);
    auto modified = std::make_shared<const Config>(modification(loaded.config->fields()));
    std::shared_ptr<const Config> kept = modified;
    if (loaded.canSave) {
        // A modification that changes nothing writes nothing, which leaves the file and its
        // modification time alone.
        if (modified->fields() == loaded.config->fields())
            kept = loaded.config;
        else if (auto saved = modified->save(gitModule); !saved)
            TARN_LOG_ERROR("Failed to save the settings {}: {}", file, saved.error().description());
    }
    held = kept;
    // Read after the save, so that it covers this tab's own write; a time taken earlier would be
    // older than the file.
    heldTime = FileManager::modificationDate(file);
    return kept;
}

} // namespace

void RepositoryController::reloadSettingsIfChanged() {
    if (settings_.gitModule)
        settings_.reloadSettingsIfChanged();
}

// A null result means that no repository is open and that the modification was not called.
std::shared_ptr<const RepositoryConfig> RepositoryController::updateRepositoryConfig(
    const std::function<RepositoryConfig::Fields(RepositoryConfig::Fields)>& modification) {
    if (!settings_.gitModule)
        return nullptr;
    return updateConfig<RepositoryConfig>(*settings_.gitModule, settings_.gitModule->repositoryConfigUrl(),
                                          modification, settings_.repositoryConfig,
                                          settings_.repositoryConfigUpdateTime);
}

std::shared_ptr<const WorktreeConfig> RepositoryController::updateWorktreeConfig(
    const std::function<WorktreeConfig::Fields(WorktreeConfig::Fields)>& modification) {
    if (!settings_.gitModule)
        return nullptr;
    return updateConfig<WorktreeConfig>(*settings_.gitModule, settings_.gitModule->worktreeConfigUrl(),
                                        modification, settings_.worktreeConfig,
                                        settings_.worktreeSettingsUpdateTime);
}

void RepositoryController::updateCollapseState(std::shared_ptr<const CollapseState> state) {
    if (!repositoryData_ || !commitStore_ || !state)
        return;
    QStringList toggled;
    // Handles are resolved through this tab's commit store, so the file gets the hex shas instead.
    for (const OidHandle handle : state->toggledHandles())
        toggled.push_back(commitStore_->sha(handle).hexString());
    // The handles come in no fixed order. Sorting gives the same set the same list, so that
    // updateConfig can see the fields as equal and skip the write.
    std::sort(toggled.begin(), toggled.end());
    updateWorktreeConfig([&](WorktreeConfig::Fields fields) {
        fields.collapseAllMode = state->collapseAllMode();
        fields.collapseToggledShas = toggled;
        return fields;
    });
    // The state is given away only here, once the modification that reads it by reference has run.
    reloadRevisionList(repositoryData_->copy(std::move(state)), std::nullopt, std::nullopt);
}

void RepositoryController::toggleHideTags() {
    if (!settings_.gitModule)
        return;
    // Flips the value in the file, not the held one: if this tab holds false but another has saved
    // true, the result is false.
    updateWorktreeConfig([](WorktreeConfig::Fields fields) {
        fields.hideTags = !fields.hideTags;
        return fields;
    });
    refresh(Subdomain::all);
}

void RepositoryController::toggleHideStashes() {
    if (!settings_.gitModule)
        return;
    updateWorktreeConfig([](WorktreeConfig::Fields fields) {
        fields.hideStashes = !fields.hideStashes;
        return fields;
    });
    refresh(Subdomain::all);
}

void RepositoryController::toggleShowFirstParent() {
    if (!repositoryData_)
        return;
    const bool collapseAll = repositoryData_->collapseState()->collapseAllMode();
    // The empty set drops the toggles of single commits, so the new mode starts out the same for
    // the whole list.
    updateCollapseState(std::make_shared<const CollapseState>(!collapseAll, std::unordered_set<OidHandle>{}));
}

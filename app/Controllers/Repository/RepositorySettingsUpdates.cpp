#include "Controllers/Repository/RepositorySettingsUpdates.h"

#include <algorithm>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Platform/Log.h"

namespace {

template <typename Config>
std::shared_ptr<const Config>
updateConfig(const GitModule& gitModule, const QString& file,
             const std::function<typename Config::Fields(typename Config::Fields)>& modification,
             std::shared_ptr<const Config>& held, std::optional<FileTime>& heldTime) {
    const typename Config::Loaded loaded = Config::loadFromDisk(gitModule);
    auto modified = std::make_shared<const Config>(modification(loaded.config->fields()));
    std::shared_ptr<const Config> kept = modified;
    if (loaded.canSave) {
        if (modified->fields() == loaded.config->fields())
            kept = loaded.config;
        else if (auto saved = modified->save(gitModule); !saved)
            TARN_LOG_ERROR("Failed to save the settings {}: {}", file, saved.error().description());
    }
    held = kept;
    heldTime = FileManager::modificationDate(file);
    return kept;
}

} // namespace

RepositorySettingsUpdates::RepositorySettingsUpdates(const RepositoryModelState& model, Hooks hooks)
    : model_(model)
    , hooks_(std::move(hooks)) {}

void RepositorySettingsUpdates::open(std::shared_ptr<const GitModule> module) {
    settings_.gitModule = std::move(module);
    settings_.repositoryConfig.reset();
    settings_.worktreeConfig.reset();
}

void RepositorySettingsUpdates::reloadSettingsIfChanged() {
    if (settings_.gitModule)
        settings_.reloadSettingsIfChanged();
}

std::shared_ptr<const RepositoryConfig> RepositorySettingsUpdates::updateRepositoryConfig(
    const std::function<RepositoryConfig::Fields(RepositoryConfig::Fields)>& modification) {
    if (!settings_.gitModule)
        return nullptr;
    return updateConfig<RepositoryConfig>(*settings_.gitModule, settings_.gitModule->repositoryConfigUrl(),
                                          modification, settings_.repositoryConfig,
                                          settings_.repositoryConfigUpdateTime);
}

std::shared_ptr<const WorktreeConfig> RepositorySettingsUpdates::updateWorktreeConfig(
    const std::function<WorktreeConfig::Fields(WorktreeConfig::Fields)>& modification) {
    if (!settings_.gitModule)
        return nullptr;
    return updateConfig<WorktreeConfig>(*settings_.gitModule, settings_.gitModule->worktreeConfigUrl(),
                                        modification, settings_.worktreeConfig,
                                        settings_.worktreeSettingsUpdateTime);
}

void RepositorySettingsUpdates::updateCollapseState(std::shared_ptr<const CollapseState> state) {
    if (!model_.repositoryData_ || !model_.commitStore_ || !state)
        return;
    QStringList toggled;
    for (const OidHandle handle : state->toggledHandles())
        toggled.push_back(model_.commitStore_->sha(handle).hexString());
    std::sort(toggled.begin(), toggled.end());
    updateWorktreeConfig([&](WorktreeConfig::Fields fields) {
        fields.collapseAllMode = state->collapseAllMode();
        fields.collapseToggledShas = toggled;
        return fields;
    });
    hooks_.reloadRevisionList(model_.repositoryData_->copy(std::move(state)));
}

void RepositorySettingsUpdates::toggleHideTags() {
    if (!settings_.gitModule)
        return;
    updateWorktreeConfig([](WorktreeConfig::Fields fields) {
        fields.hideTags = !fields.hideTags;
        return fields;
    });
    hooks_.refreshAll();
}

void RepositorySettingsUpdates::toggleHideStashes() {
    if (!settings_.gitModule)
        return;
    updateWorktreeConfig([](WorktreeConfig::Fields fields) {
        fields.hideStashes = !fields.hideStashes;
        return fields;
    });
    hooks_.refreshAll();
}

void RepositorySettingsUpdates::toggleShowFirstParent() {
    if (!model_.repositoryData_)
        return;
    const bool collapseAll = model_.repositoryData_->collapseState()->collapseAllMode();
    updateCollapseState(std::make_shared<const CollapseState>(!collapseAll, std::unordered_set<OidHandle>{}));
}

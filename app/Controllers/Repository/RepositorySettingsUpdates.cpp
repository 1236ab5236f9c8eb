/*
 * A change is a function from the file's fields to new fields, which goes through
 * updateRepositoryConfig or updateWorktreeConfig into settings_. The switches and the collapse
 * state are built on the worktree variant. They store first and reload through a hook afterwards,
 * so that the reload sees the stored value.
 */
#include "Controllers/Repository/RepositorySettingsUpdates.h"

#include <algorithm>

RepositorySettingsUpdates::RepositorySettingsUpdates(const RepositoryModelState& model, Hooks hooks)
    : model_(model)
    , hooks_(std::move(hooks)) {}

void RepositorySettingsUpdates::open(std::shared_ptr<const GitModule> module) {
    settings_.gitModule = std::move(module);
    // The old settings belong to the previous module and must not be read together with the new
    // one.
    settings_.repositoryConfig.reset();
    settings_.worktreeConfig.reset();
}

void RepositorySettingsUpdates::reloadSettingsIfChanged() {
    if (settings_.gitModule)
        settings_.reloadSettingsIfChanged();
}

std::shared_ptr<const RepositoryConfig> RepositorySettingsUpdates::updateRepositoryConfig(
    const std::function<RepositoryConfig::Fields(RepositoryConfig::Fields)>& modification) {
    return settings_.updateRepositoryConfig(
        [&](RepositoryConfig::Fields& fields) { fields = modification(std::move(fields)); });
}

std::shared_ptr<const WorktreeConfig> RepositorySettingsUpdates::updateWorktreeConfig(
    const std::function<WorktreeConfig::Fields(WorktreeConfig::Fields)>& modification) {
    return settings_.updateWorktreeConfig(
        [&](WorktreeConfig::Fields& fields) { fields = modification(std::move(fields)); });
}

void RepositorySettingsUpdates::updateCollapseState(std::shared_ptr<const CollapseState> state) {
    if (!model_.repositoryData_ || !model_.commitStore_ || !state)
        return;
    QStringList toggled;
    for (const OidHandle handle : state->toggledHandles())
        toggled.push_back(model_.commitStore_->sha(handle).hexString());
    // Sorted so that the same set of toggled commits gives the same list, whatever order the
    // handles come in.
    std::sort(toggled.begin(), toggled.end());
    updateWorktreeConfig([&](WorktreeConfig::Fields fields) {
        fields.collapseAllMode = state->collapseAllMode();
        fields.collapseToggledShas = toggled;
        return fields;
    });
    // state is moved last, because the lambda above still reads it by reference.
    hooks_.reloadRevisionList(model_.repositoryData_->copy(std::move(state)));
}

void RepositorySettingsUpdates::toggleHideTags() {
    if (!settings_.gitModule)
        return;
    // The value to flip is the one in the fields handed in, not one remembered by the tab.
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
    // Flipping the mode also drops the single toggles: expanded with two toggled commits becomes
    // collapse-all with none.
    updateCollapseState(std::make_shared<const CollapseState>(!collapseAll, std::unordered_set<OidHandle>{}));
}

#pragma once

// "worktree-config.toml": the settings of one working tree.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"

namespace settings {

// The file's keys; every key may be missing and then takes the value below.
struct WorktreeConfig {
    std::string draft_message;
    bool hide_stashes = false;
    bool hide_tags = false;
    bool hide_untracked_files = false;
    std::vector<std::string> filter_references;
    std::vector<std::string> hidden_references;
    bool collapse_all_mode = false;
    std::vector<std::string> collapse_toggled_shas;
    // Absent and empty differ: absent means the application has no list at all.
    std::optional<std::vector<std::string>> expanded_sidebar_items;

    bool operator==(const WorktreeConfig&) const = default;
};

Result<WorktreeConfig> worktree_config_from_toml(std::string_view text);
std::string worktree_config_to_toml(const WorktreeConfig& config);

// None when the file does not exist.
Result<std::optional<WorktreeConfig>> load_worktree_config(const std::string& path);
Result<void> save_worktree_config(const std::string& path, const WorktreeConfig& config);

} // namespace settings

#pragma once

// "config.toml": the settings of one repository, shared by all of its working trees.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"

namespace settings {

struct RevisionSearchQuery {
    std::string type;
    std::string scope;
    std::string search_string;

    bool operator==(const RevisionSearchQuery&) const = default;
};

// The file's keys, with the defaults of a key that is missing.
struct RepositoryConfig {
    std::vector<std::string> pinned_references;
    std::optional<std::string> signing_key;
    bool sign_off = false;
    uint32_t tab_width = 4;
    bool show_bugtracker_links = true;
    bool trust_shared_commands = false;
    std::optional<std::string> recent_remote;
    std::optional<std::string> push_last_custom_refspec;
    std::optional<std::string> lean_branching_main_branch;
    bool lean_branching_no_fast_forward = false;
    std::optional<std::string> recent_new_branch_prefix;
    bool gitignore_suggestion_dismissed = false;
    std::vector<RevisionSearchQuery> recent_revision_search_queries;

    bool operator==(const RepositoryConfig&) const = default;
};

Result<RepositoryConfig> repository_config_from_toml(std::string_view text);
std::string repository_config_to_toml(const RepositoryConfig& config);

// None when the file does not exist.
Result<std::optional<RepositoryConfig>> load_repository_config(const std::string& path);
Result<void> save_repository_config(const std::string& path, const RepositoryConfig& config);

} // namespace settings

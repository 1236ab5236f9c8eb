#pragma once

// "repositories.toml": the user's repository list, its scan settings and every known repository.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"

namespace settings {

struct Repository {
    std::string path;
    std::optional<std::string> alias;
    // Seconds since 1970 (UTC) of the last opening; none: never opened.
    std::optional<uint32_t> opened;

    bool operator==(const Repository&) const = default;
};

// The list file's keys; only scan_depth may be missing from a file.
struct RepositoryManager {
    std::vector<std::string> source_dirs;
    uint8_t scan_depth = 5;
    std::vector<std::string> ignore;
    std::vector<Repository> repositories;

    bool operator==(const RepositoryManager&) const = default;
};

Result<RepositoryManager> repository_manager_from_toml(std::string_view text);
std::string repository_manager_to_toml(const RepositoryManager& manager);

// None when the file does not exist.
Result<std::optional<RepositoryManager>> load_repository_manager(const std::string& path);
Result<void> save_repository_manager(const std::string& path, const RepositoryManager& manager);

} // namespace settings

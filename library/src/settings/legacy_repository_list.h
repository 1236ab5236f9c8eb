#pragma once

// The older JSON form of the repository list, "repositories.json": a flat list of repositories with ids,
// names and last access times, read once to migrate it into "repositories.toml".

#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "settings/repository_manager.h"

namespace settings {

struct LegacyRepositoryList {
    std::vector<Repository> repositories;
    // The elements that could not be read (each as its JSON text), skipped so that the others migrate.
    std::vector<std::string> skipped;
};

// Reads the legacy list from JSON text. Fails with the JSON reader's message for text that is not JSON,
// and with "Json is not an object" when the top level is not an object.
Result<LegacyRepositoryList> legacy_repository_list_from_json(const std::string& text);

// None when the file does not exist. A read or JSON syntax failure gives
// "failed to read json from <path>:\n<description>".
Result<std::optional<LegacyRepositoryList>> read_legacy_repository_list(const std::string& path);

} // namespace settings

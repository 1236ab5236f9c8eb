/*
 * Converts the repository list and its scan settings between TOML text and `RepositoryManager`,
 * and loads and saves them as a file. Loading goes from text to table to one `Repository` for each
 * "repository" entry, and the first error ends it, so a partial list is never returned. The writer
 * must emit each key that the reader requires, even for an empty list.
 */
#include "settings/repository_manager.h"

#include <fmt/format.h>

#include "settings/storage.h"
#include "settings/toml_reader.h"
#include "settings/toml_writer.h"

namespace settings {

namespace {

// Only the path is required. A missing alias stays none, which differs from an alias that is an
// empty string.
Result<Repository> repository_from_table(const toml::table& table) {
    const TableReader reader(table);
    Repository repository;
    BT_ASSIGN_OR_RETURN(repository.path, required(reader.string("path"), "path"));
    BT_ASSIGN_OR_RETURN(repository.alias, reader.string("alias"));
    BT_ASSIGN_OR_RETURN(const std::optional<uint64_t> opened, reader.unsigned_integer("opened", UINT32_MAX));
    // The file cannot tell 0 from never opened.
    if (opened && *opened != 0)
        repository.opened = static_cast<uint32_t>(*opened);
    return repository;
}

} // namespace

Result<RepositoryManager> repository_manager_from_toml(std::string_view text) {
    BT_ASSIGN_OR_RETURN(const toml::table table, parse_toml(text));
    const TableReader reader(table);
    RepositoryManager manager;
    BT_ASSIGN_OR_RETURN(manager.source_dirs, required(reader.string_array("source_dirs"), "source_dirs"));
    // The bound keeps the narrowing below exact: without it a depth of 300 would become 44.
    BT_ASSIGN_OR_RETURN(const uint64_t scan_depth,
                        or_default(reader.unsigned_integer("scan_depth", UINT8_MAX), uint64_t{5}));
    manager.scan_depth = static_cast<uint8_t>(scan_depth);
    BT_ASSIGN_OR_RETURN(manager.ignore, required(reader.string_array("ignore"), "ignore"));
    BT_ASSIGN_OR_RETURN(const std::vector<const toml::table*> entries,
                        required(reader.table_array("repository"), "repository"));
    for (const toml::table* entry : entries) {
        BT_ASSIGN_OR_RETURN(Repository repository, repository_from_table(*entry));
        manager.repositories.push_back(std::move(repository));
    }
    return manager;
}

std::string repository_manager_to_toml(const RepositoryManager& manager) {
    TomlWriter writer;
    writer.string_array("source_dirs", manager.source_dirs);
    writer.integer("scan_depth", manager.scan_depth);
    writer.string_array("ignore", manager.ignore);
    // "repository" is required on reading, so an empty list needs an explicit empty array; without
    // it the saved file could not be loaded again.
    if (manager.repositories.empty())
        writer.empty_array("repository");
    // These tables come last because a plain key after a `[[repository]]` header would belong to
    // that repository.
    for (const Repository& repository : manager.repositories) {
        writer.array_table("repository");
        writer.string("path", repository.path);
        if (repository.alias)
            writer.string("alias", *repository.alias);
        // An `opened` of 0 is written as 0 but comes back as none, so that one value does not
        // survive a save and load.
        if (repository.opened)
            writer.integer("opened", *repository.opened);
    }
    return writer.text();
}

Result<std::optional<RepositoryManager>> load_repository_manager(const std::string& path) {
    BT_ASSIGN_OR_RETURN(const std::optional<std::string> text, read_settings_file(path));
    if (!text)
        return std::optional<RepositoryManager>();
    // Adds the path to parse errors only; errors from `read_settings_file` already carry it.
    BT_ASSIGN_OR_RETURN(RepositoryManager manager, add_context(repository_manager_from_toml(*text), [&] {
                            return fmt::format("read '{}'", path);
                        }));
    return std::optional<RepositoryManager>(std::move(manager));
}

Result<void> save_repository_manager(const std::string& path, const RepositoryManager& manager) {
    // The text is complete before the write starts, and the old list stays in place until the
    // rename succeeds.
    return add_context(write_atomically(path, repository_manager_to_toml(manager)),
                       [&] { return fmt::format("save repository manager to '{}'", path); });
}

} // namespace settings

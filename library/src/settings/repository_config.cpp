/*
 * Converts the settings of one repository between TOML text and `RepositoryConfig`, and loads and
 * saves them as a file. Loading reads the text, parses it into a table and picks out each key
 * through a `TableReader`, stopping at the first error; saving builds the whole text with a
 * `TomlWriter` before the file is touched. The key names and defaults are spelled out separately
 * in the reading and writing functions and in the struct, so a new setting has to be added to all
 * of them.
 */
#include "settings/repository_config.h"

#include <fmt/format.h>

#include "settings/storage.h"
#include "settings/toml_reader.h"
#include "settings/toml_writer.h"

namespace settings {

namespace {

// A missing key reads as an empty string, so an entry with only "search_string" still yields a
// query.
Result<RevisionSearchQuery> query_from_table(const toml::table& table) {
    const TableReader reader(table);
    RevisionSearchQuery query;
    BT_ASSIGN_OR_RETURN(query.type, or_default(reader.string("type"), std::string()));
    BT_ASSIGN_OR_RETURN(query.scope, or_default(reader.string("scope"), std::string()));
    BT_ASSIGN_OR_RETURN(query.search_string, or_default(reader.string("search_string"), std::string()));
    return query;
}

// TOML has no null, so an absent value is expressed by leaving the key out. A value that is
// present but empty is still written, which keeps the two apart when the file is read again.
void optional_string(TomlWriter& writer, std::string_view key, const std::optional<std::string>& value) {
    if (value)
        writer.string(key, *value);
}

} // namespace

// Each fallback given to `or_default` overwrites the member's initializer, so the two must agree;
// otherwise a file without the key would load differently from a default-constructed config.
// Optional strings take the reader's answer directly and stay empty when the key is missing.
Result<RepositoryConfig> repository_config_from_toml(std::string_view text) {
    BT_ASSIGN_OR_RETURN(const toml::table table, parse_toml(text));
    const TableReader reader(table);
    RepositoryConfig config;
    BT_ASSIGN_OR_RETURN(config.pinned_references,
                        or_default(reader.string_array("pinned_references"), std::vector<std::string>()));
    BT_ASSIGN_OR_RETURN(config.signing_key, reader.string("signing_key"));
    BT_ASSIGN_OR_RETURN(config.sign_off, or_default(reader.boolean("sign_off"), false));
    // The reader works in 64 bits, and the `UINT32_MAX` bound is what the narrowing below relies
    // on: without it 4294967300 would turn into 4.
    BT_ASSIGN_OR_RETURN(const uint64_t tab_width,
                        or_default(reader.unsigned_integer("tab_width", UINT32_MAX), uint64_t{4}));
    config.tab_width = static_cast<uint32_t>(tab_width);
    BT_ASSIGN_OR_RETURN(config.show_bugtracker_links,
                        or_default(reader.boolean("show_bugtracker_links"), true));
    BT_ASSIGN_OR_RETURN(config.trust_shared_commands,
                        or_default(reader.boolean("trust_shared_commands"), false));
    BT_ASSIGN_OR_RETURN(config.recent_remote, reader.string("recent_remote"));
    BT_ASSIGN_OR_RETURN(config.push_last_custom_refspec, reader.string("push_last_custom_refspec"));
    BT_ASSIGN_OR_RETURN(config.lean_branching_main_branch, reader.string("lean_branching_main_branch"));
    BT_ASSIGN_OR_RETURN(config.lean_branching_no_fast_forward,
                        or_default(reader.boolean("lean_branching_no_fast_forward"), false));
    BT_ASSIGN_OR_RETURN(config.recent_new_branch_prefix, reader.string("recent_new_branch_prefix"));
    BT_ASSIGN_OR_RETURN(config.gitignore_suggestion_dismissed,
                        or_default(reader.boolean("gitignore_suggestion_dismissed"), false));
    // The entries are raw pointers that own nothing; `query_from_table` fills strings of its own,
    // so the config does not depend on `table` after the return.
    BT_ASSIGN_OR_RETURN(const auto queries, reader.table_array("recent_revision_search_queries"));
    if (queries) {
        for (const toml::table* entry : *queries) {
            // One unreadable entry fails the whole load; entries are not skipped singly.
            BT_ASSIGN_OR_RETURN(RevisionSearchQuery query, query_from_table(*entry));
            config.recent_revision_search_queries.push_back(std::move(query));
        }
    }
    return config;
}

// Plain keys have to come before the query tables: in TOML every key after a `[[...]]` header
// belongs to that table, so a setting written later would end up inside the last query.
std::string repository_config_to_toml(const RepositoryConfig& config) {
    TomlWriter writer;
    writer.string_array("pinned_references", config.pinned_references);
    optional_string(writer, "signing_key", config.signing_key);
    writer.boolean("sign_off", config.sign_off);
    writer.integer("tab_width", config.tab_width);
    writer.boolean("show_bugtracker_links", config.show_bugtracker_links);
    writer.boolean("trust_shared_commands", config.trust_shared_commands);
    optional_string(writer, "recent_remote", config.recent_remote);
    optional_string(writer, "push_last_custom_refspec", config.push_last_custom_refspec);
    optional_string(writer, "lean_branching_main_branch", config.lean_branching_main_branch);
    writer.boolean("lean_branching_no_fast_forward", config.lean_branching_no_fast_forward);
    optional_string(writer, "recent_new_branch_prefix", config.recent_new_branch_prefix);
    writer.boolean("gitignore_suggestion_dismissed", config.gitignore_suggestion_dismissed);
    // Without entries no header would be written, so the key is given an explicit empty array. The
    // loop then does nothing, and the key never appears in both forms.
    if (config.recent_revision_search_queries.empty())
        writer.empty_array("recent_revision_search_queries");
    for (const RevisionSearchQuery& query : config.recent_revision_search_queries) {
        // Opens a new table for each query, and the three strings that follow land in it; two
        // queries give two headers, in list order.
        writer.array_table("recent_revision_search_queries");
        writer.string("type", query.type);
        writer.string("scope", query.scope);
        writer.string("search_string", query.search_string);
    }
    return writer.text();
}

Result<std::optional<RepositoryConfig>> load_repository_config(const std::string& path) {
    BT_ASSIGN_OR_RETURN(const std::optional<std::string> text, read_settings_file(path));
    // No file gives none instead of a default config, leaving the choice of defaults to the
    // caller.
    if (!text)
        return std::optional<RepositoryConfig>();
    // Only parse errors get the context here, because `read_settings_file` already adds "read
    // '<path>'" to its own.
    BT_ASSIGN_OR_RETURN(RepositoryConfig config, add_context(repository_config_from_toml(*text),
                                                             [&] { return fmt::format("read '{}'", path); }));
    return std::optional<RepositoryConfig>(std::move(config));
}

Result<void> save_repository_config(const std::string& path, const RepositoryConfig& config) {
    // The new text replaces the file by a rename, so a failed write or rename leaves the previous
    // config in place. The context added here wraps the one naming the step that failed.
    return add_context(write_atomically(path, repository_config_to_toml(config)),
                       [&] { return fmt::format("save repository config to '{}'", path); });
}

} // namespace settings

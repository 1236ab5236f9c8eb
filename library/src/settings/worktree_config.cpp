/*
 * Converts a WorktreeConfig to and from TOML and moves that text between memory and disk. Loading
 * reads the file, parses it and fills the fields; saving builds the whole text first and then
 * replaces the file. The key names stand in both conversions and must agree, or a saved value
 * would come back as its default.
 */
#include "settings/worktree_config.h"

#include <fmt/format.h>

#include "settings/storage.h"
#include "settings/toml_reader.h"
#include "settings/toml_writer.h"

namespace settings {

Result<WorktreeConfig> worktree_config_from_toml(std::string_view text) {
    BT_ASSIGN_OR_RETURN(const toml::table table, parse_toml(text));
    // The reader refers to table, so both stay local and the values are copied into config.
    const TableReader reader(table);
    // A missing list and an empty one both become an empty vector here, which is right only for
    // fields where the two mean the same.
    const auto list = [&](std::string_view key) {
        return or_default(reader.string_array(key), std::vector<std::string>());
    };
    WorktreeConfig config;
    // Defaults cover missing keys only. A key of the wrong type fails the whole conversion, so a
    // damaged setting is reported and not silently reset.
    BT_ASSIGN_OR_RETURN(config.draft_message, or_default(reader.string("draft_message"), std::string()));
    BT_ASSIGN_OR_RETURN(config.hide_stashes, or_default(reader.boolean("hide_stashes"), false));
    BT_ASSIGN_OR_RETURN(config.hide_tags, or_default(reader.boolean("hide_tags"), false));
    BT_ASSIGN_OR_RETURN(config.hide_untracked_files,
                        or_default(reader.boolean("hide_untracked_files"), false));
    BT_ASSIGN_OR_RETURN(config.filter_references, list("filter_references"));
    BT_ASSIGN_OR_RETURN(config.hidden_references, list("hidden_references"));
    BT_ASSIGN_OR_RETURN(config.collapse_all_mode, or_default(reader.boolean("collapse_all_mode"), false));
    BT_ASSIGN_OR_RETURN(config.collapse_toggled_shas, list("collapse_toggled_shas"));
    // This field skips or_default so that a missing key stays an empty optional.
    BT_ASSIGN_OR_RETURN(config.expanded_sidebar_items, reader.string_array("expanded_sidebar_items"));
    return config;
}

std::string worktree_config_to_toml(const WorktreeConfig& config) {
    TomlWriter writer;
    writer.string("draft_message", config.draft_message);
    writer.boolean("hide_stashes", config.hide_stashes);
    writer.boolean("hide_tags", config.hide_tags);
    writer.boolean("hide_untracked_files", config.hide_untracked_files);
    writer.string_array("filter_references", config.filter_references);
    writer.string_array("hidden_references", config.hidden_references);
    writer.boolean("collapse_all_mode", config.collapse_all_mode);
    writer.string_array("collapse_toggled_shas", config.collapse_toggled_shas);
    // An absent list writes no key, while an empty one writes "expanded_sidebar_items = []";
    // reading either back restores the same state.
    if (config.expanded_sidebar_items)
        writer.string_array("expanded_sidebar_items", *config.expanded_sidebar_items);
    return writer.text();
}

Result<std::optional<WorktreeConfig>> load_worktree_config(const std::string& path) {
    BT_ASSIGN_OR_RETURN(const std::optional<std::string> text, read_settings_file(path));
    if (!text)
        return std::optional<WorktreeConfig>();
    // read_settings_file already reports its failures under this wording, so only the parsing step
    // needs the context added.
    BT_ASSIGN_OR_RETURN(WorktreeConfig config, add_context(worktree_config_from_toml(*text),
                                                           [&] { return fmt::format("read '{}'", path); }));
    return std::optional<WorktreeConfig>(std::move(config));
}

// The file is replaced whole, so keys that loading ignored are gone after the next save.
Result<void> save_worktree_config(const std::string& path, const WorktreeConfig& config) {
    return add_context(write_atomically(path, worktree_config_to_toml(config)),
                       [&] { return fmt::format("save worktree config to '{}'", path); });
}

} // namespace settings

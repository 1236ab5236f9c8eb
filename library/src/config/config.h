#pragma once

// Git configuration as the library reads it: which files are loaded and in which order, the includes
// inside them, and typed lookups of single keys.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/parser.h"
#include "error.h"

namespace config {

// The sections of the system, per-user and repository files, in that order, with the sections of included
// files at the place of their include (include.path, and includeIf with "gitdir:", "gitdir/i:" or
// "onbranch:"). Only the repository's own file (in git_dir, the common git directory) can fail the load:
// "open config '<path>'" over the cause; a missing file is not an error. For a linked worktree, pass its
// own git directory too: include conditions are tested against it, as git does.
Result<ConfigSections> load_git_config(const std::string& git_dir,
                                       const std::optional<std::string>& worktree_git_dir = std::nullopt);

// The system file as git on Linux finds it: none when GIT_CONFIG_NOSYSTEM is a true boolean, the file that
// the application chose (config/system_config.h) or else the one GIT_CONFIG_SYSTEM names when either is set
// (none when it is empty), else "/etc/gitconfig".
std::optional<std::string> system_config_path();

// The system attributes file: "gitattributes" beside the system configuration file of the git the
// application runs ("/etc/gitattributes" unless the application chose another), none when GIT_ATTR_NOSYSTEM
// is true.
std::optional<std::string> system_attributes_path();

// The sections of one file: read whole, a leading UTF-8 byte-order mark dropped, parsed. No includes. A
// failing read leaves its errno in errno_out.
Result<ConfigSections> parse_config_file(const std::string& path, int* errno_out = nullptr);

// The same reader under the name the C interface knows it by.
inline Result<ConfigSections> read_config_file(const std::string& path) {
    return parse_config_file(path);
}

// "$XDG_CONFIG_HOME/git/<file_name>", else "$HOME/.config/git/<file_name>", else nothing.
std::optional<std::string> xdg_config_path(std::string_view file_name);

// A written value as git reads a boolean: true for "on", "yes", "true" (ASCII case-insensitive) and for
// an integer other than 0 ("2", "0x10", "1k"); false for "no", "off", "false", an integer 0 and the empty
// value ("key =" with nothing after it); nothing for anything else.
std::optional<bool> parse_bool(std::string_view text);

// The entry as a boolean: a key written without "=" is true, a value reads as parse_bool reads it.
std::optional<bool> bool_value(const ConfigEntry& entry);

// The entry written last for section.key among sections without a subsection (names and keys compare
// ASCII case-insensitively; the entry's texts live as long as the sections), and its value as a boolean or
// a string. A malformed last value does not fall back to an earlier one.
std::optional<ConfigEntry> get_entry(const ConfigSections& sections, std::string_view section,
                                     std::string_view key);
std::optional<bool> get_bool(const ConfigSections& sections, std::string_view section, std::string_view key);
std::optional<std::string> get_string(const ConfigSections& sections, std::string_view section,
                                      std::string_view key);
// get_string for a file name, "~" and a leading "~/" standing for HOME as git reads them; nothing when HOME
// is unset or empty there.
std::optional<std::string> get_path(const ConfigSections& sections, std::string_view section,
                                    std::string_view key);

// The value written last for submodule.<name>.key; the subsection name compares exactly.
std::optional<std::string> get_submodule_value(const ConfigSections& sections, std::string_view name,
                                               std::string_view key);

} // namespace config

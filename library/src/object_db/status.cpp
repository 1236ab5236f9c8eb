#include "object_db/status.h"

#include <algorithm>

#include "config/mod.h"

namespace object_db::status {

namespace {

// The value written last for core.<key> in a section without subsection.
std::optional<std::string> last_core_value(const std::vector<config::ConfigSection>& sections,
                                           const char* key) {
    return config::get_string(sections, "core", key);
}

bool gitmodules_conflicted(const index::Index& index) {
    const size_t position = index::find_path_position(index.entries, index, ".gitmodules");
    for (size_t i = position; i < index.entries.size(); ++i) {
        if (index::entry_path(index, index.entries[i]) != ".gitmodules")
            break;
        if (index.entries[i].stage != 0)
            return true;
    }
    return false;
}

std::vector<SubmoduleIgnore> read_submodule_settings(const RepoPath& repo_paths,
                                                     const std::vector<config::ConfigSection>& sections,
                                                     const index::Index& index) {
    std::vector<SubmoduleIgnore> result;
    auto gitmodules = config::parse_config_file(repo_paths.work_dir + "/.gitmodules");
    if (!gitmodules)
        return result;
    const bool conflicted = gitmodules_conflicted(index);
    for (const config::ConfigSection& section : *gitmodules) {
        if (!config::equals_ignore_ascii_case(section.name, "submodule") || section.subsection.empty())
            continue;
        auto path = config::get_submodule_value(*gitmodules, section.subsection, "path");
        if (!path)
            continue;
        auto ignore = config::get_submodule_value(sections, section.subsection, "ignore");
        if (!ignore)
            ignore = config::get_submodule_value(*gitmodules, section.subsection, "ignore");
        std::optional<SubmoduleIgnoreMode> mode = ignore ? parse_submodule_ignore(*ignore) : std::nullopt;
        if (!mode) {
            // While ".gitmodules" itself is in conflict its settings cannot be trusted: leave submodules be.
            if (!conflicted)
                continue;
            mode = SubmoduleIgnoreMode::All;
        }
        result.push_back({std::move(*path), *mode});
    }
    std::sort(result.begin(), result.end(),
              [](const SubmoduleIgnore& a, const SubmoduleIgnore& b) { return a.path < b.path; });
    return result;
}

} // namespace

Result<UntrackedMode> untracked_mode_from_bt(uint32_t raw) {
    const auto low = static_cast<uint8_t>(raw & 0xFF);
    if (low > 2)
        return std::unexpected(Error::format("invalid untracked mode {}", low));
    return static_cast<UntrackedMode>(low);
}

std::optional<SubmoduleIgnoreMode> parse_submodule_ignore(const std::string& value) {
    if (value == "none")
        return SubmoduleIgnoreMode::None;
    if (value == "untracked")
        return SubmoduleIgnoreMode::Untracked;
    if (value == "dirty")
        return SubmoduleIgnoreMode::Dirty;
    if (value == "all")
        return SubmoduleIgnoreMode::All;
    return std::nullopt;
}

StatusOptions read_status_options(const RepoPath& repo_paths,
                                  const std::vector<config::ConfigSection>& sections,
                                  const index::Index& index) {
    StatusOptions options;
    options.ignore_stack = gitignore::load_ignore_stack(repo_paths.git_dir, sections);
    options.precompose_unicode = config::get_bool(sections, "core", "precomposeunicode").value_or(false);
    options.filemode = config::get_bool(sections, "core", "filemode").value_or(true);
    options.trustctime = config::get_bool(sections, "core", "trustctime").value_or(true);
    options.symlinks = config::get_bool(sections, "core", "symlinks").value_or(true);

    if (auto check_stat = last_core_value(sections, "checkstat");
        check_stat && config::equals_ignore_ascii_case(*check_stat, "minimal"))
        options.check_stat = CheckStat::Minimal;

    // "input", or any boolean git accepts; anything else leaves the conversion off.
    if (auto autocrlf = last_core_value(sections, "autocrlf")) {
        if (config::equals_ignore_ascii_case(*autocrlf, "input"))
            options.autocrlf = AutoCrlf::Input;
        else if (config::parse_bool(*autocrlf) == true)
            options.autocrlf = AutoCrlf::True;
    }

    if (auto value = config::get_string(sections, "diff", "ignoresubmodules"))
        options.ignore_submodules = parse_submodule_ignore(*value);

    options.submodules = read_submodule_settings(repo_paths, sections, index);
    return options;
}

} // namespace object_db::status

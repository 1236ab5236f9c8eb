/*
 * Builds the switches of a status run from parsed configuration sections, then computes the status
 * under them. The two readers of options share one body: the form without an index can run first,
 * and the per-submodule settings are joined on once an index is there. compute_status expects
 * those options complete. It runs the staged and the working-tree comparison in parallel, merges
 * their results, and last walks the index once more to gather conflicts. No state is kept between
 * calls.
 */
#include "object_db/status.h"

#include <algorithm>
#include <map>
#include <optional>

#include <tbb/parallel_invoke.h>

#include "config/config.h"
#include "object_db/diff_index.h"
#include "object_db/diff_worktree/worktree_status.h"
#include "object_db/refs_db/refs_db.h"
#include "object_db/rename_detection.h"
#include "utils.h"

namespace object_db::status {

namespace {

constexpr size_t kTreeDeltaBaseLimit = size_t(4) << 20;

// The value written last for core.<key> in a section without subsection.
std::optional<std::string> last_core_value(const config::ConfigSections& sections, const char* key) {
    return config::get_string(sections, "core", key);
}

// "[filter "name"]", or the old form "[filter.name]" whose name git lowers.
std::optional<std::string> filter_section_name(const config::ConfigSection& section) {
    constexpr std::string_view kFilter = "filter";
    // A bare "[filter]" section names no driver, so its entries are skipped.
    if (section.name.size() == kFilter.size() && utils::equals_ignore_ascii_case(section.name, kFilter))
        return section.subsection.empty() ? std::nullopt : std::optional<std::string>(section.subsection);
    // The length test wants at least one character after the dot, so "[filter.]" falls through to
    // no name. "[Filter.LFS]" gives "lfs", while "[filter "LFS"]" keeps its case and gives "LFS":
    // two different drivers.
    if (section.name.size() > kFilter.size() + 1 && section.name[kFilter.size()] == '.' &&
        utils::equals_ignore_ascii_case(std::string_view(section.name).substr(0, kFilter.size()), kFilter))
        return utils::ascii_lowered(std::string_view(section.name).substr(kFilter.size() + 1));
    return std::nullopt;
}

// Sections of the same driver name are merged, since a driver may be set up across several of
// them. A clean or process entry counts for good once seen, while "required" follows the last
// value read: true in one section and false in a later one ends as false.
std::vector<std::string> read_filter_drivers(const config::ConfigSections& sections) {
    struct Driver {
        bool command = false;
        bool required = false;
    };
    std::map<std::string, Driver> drivers;
    for (const config::ConfigSection& section : sections) {
        const std::optional<std::string> name = filter_section_name(section);
        if (!name)
            continue;
        Driver& driver = drivers[*name];
        for (const config::ConfigEntry& entry : section.entries) {
            if (utils::equals_ignore_ascii_case(entry.key, "clean") ||
                utils::equals_ignore_ascii_case(entry.key, "process"))
                driver.command = true;
            else if (utils::equals_ignore_ascii_case(entry.key, "required"))
                driver.required = config::bool_value(entry).value_or(false);
        }
    }
    // The map holds a driver for each named section, also one with neither setting, such as a
    // driver with only a smudge command; those are dropped here. Walking the map in key order
    // gives the sorted list that StatusOptions promises.
    std::vector<std::string> names;
    for (const auto& [name, driver] : drivers)
        if (driver.command || driver.required)
            names.push_back(name);
    return names;
}

// Tells whether the index holds ".gitmodules" at a stage other than 0. Entries of one path lie
// next to each other, so the scan stops at the first other path; when the file is not in the index
// it ends at once with false.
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

} // namespace

Result<UntrackedMode> untracked_mode_from_bt(uint32_t raw) {
    const auto low = static_cast<uint8_t>(raw & 0xFF);
    // Tested before the cast, so that no value outside the enum gets through. The higher bits are
    // ignored: 0x102 passes as 2, 0x103 fails as 3.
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

std::vector<SubmoduleIgnore> read_submodule_settings(const RepoPath& repo_paths,
                                                     const config::ConfigSections& sections,
                                                     const index::Index& index) {
    std::vector<SubmoduleIgnore> result;
    auto gitmodules = config::parse_config_file(repo_paths.work_dir + "/.gitmodules");
    if (!gitmodules)
        return result;
    // Needed only for submodules without a usable ignore setting; one that is set to a valid word
    // holds during a conflict too.
    const bool conflicted = gitmodules_conflicted(index);
    for (const config::ConfigSection& section : *gitmodules) {
        if (!utils::equals_ignore_ascii_case(section.name, "submodule") || section.subsection.empty())
            continue;
        // Settings are keyed by path in the result, so a submodule without one is left out. Values
        // are looked up by submodule name over the whole file, not in this section alone, so a
        // name split over two sections yields two equal entries.
        auto path = config::get_submodule_value(*gitmodules, section.subsection, "path");
        if (!path)
            continue;
        // The repository's configuration wins over ".gitmodules". The file is asked only when the
        // key is absent there: an unknown word in the configuration hides the file's value and
        // counts as no mode.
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

StatusOptions read_status_options(const RepoPath& repo_paths, const config::ConfigSections& sections,
                                  const index::Index& index) {
    StatusOptions options = read_status_options(repo_paths, sections);
    options.submodules = read_submodule_settings(repo_paths, sections, index);
    return options;
}

// Leaves submodules empty. A caller that starts its walk with these options must fill them in
// before compute_status, as read_and_compute does.
StatusOptions read_status_options(const RepoPath& repo_paths, const config::ConfigSections& sections) {
    StatusOptions options;
    options.ignore_stack = gitignore::load_ignore_stack(repo_paths.git_dir, sections);
    options.precompose_unicode = config::get_bool(sections, "core", "precomposeunicode").value_or(false);
    options.filemode = config::get_bool(sections, "core", "filemode").value_or(true);
    options.trustctime = config::get_bool(sections, "core", "trustctime").value_or(true);
    options.symlinks = config::get_bool(sections, "core", "symlinks").value_or(true);

    if (auto check_stat = last_core_value(sections, "checkstat");
        check_stat && utils::equals_ignore_ascii_case(*check_stat, "minimal"))
        options.check_stat = CheckStat::Minimal;

    // "input", or any boolean git accepts; anything else leaves the conversion off.
    if (auto autocrlf = config::get_entry(sections, "core", "autocrlf")) {
        // The word is tried before the boolean, as "input" is none. bool_value yields an optional,
        // and an empty one is unequal to true, so a malformed value keeps the default.
        if (autocrlf->has_value && utils::equals_ignore_ascii_case(autocrlf->value, "input"))
            options.autocrlf = AutoCrlf::Input;
        else if (config::bool_value(*autocrlf) == true)
            options.autocrlf = AutoCrlf::True;
    }

    if (auto value = config::get_string(sections, "diff", "ignoresubmodules"))
        options.ignore_submodules = parse_submodule_ignore(*value);

    options.filter_drivers = read_filter_drivers(sections);
    if (std::optional<std::string> system = config::system_attributes_path())
        options.attributes_files.push_back(std::move(*system));
    // Whether the key is set picks the source, not whether its path resolves: a set key for which
    // get_path gives nothing adds no user file, rather than falling back to the default one.
    std::optional<std::string> user = config::get_string(sections, "core", "attributesfile")
                                          ? config::get_path(sections, "core", "attributesfile")
                                          : config::xdg_config_path("attributes");
    if (user)
        options.attributes_files.push_back(std::move(*user));
    return options;
}

Result<StatusResult> compute_status(const diff_worktree::Repository& repo, const index::Index& index,
                                    const StatusOptions& options, const pathspec::Pathspec* path_filter,
                                    UntrackedMode mode, const utils::CancelFlag& cancel,
                                    Result<worktree_walk::WalkList>* walked) {
    // The staged half (HEAD's tree against the index) and the working-tree half run side by side; the
    // staged half's error comes first, as when they run one after the other.
    std::optional<Result<std::vector<FileChange>>> staged;
    std::optional<Result<diff_worktree::WorktreeStatus>> worktree;
    // Each task writes only its own optional, and parallel_invoke returns after both have ended,
    // so the results are read below without a lock. A half that returns an error does not stop the
    // other.
    tbb::parallel_invoke(
        [&] {
            // The inner lambda gives the early returns of BT_ASSIGN_OR_RETURN somewhere to go:
            // they end this half with an error that lands in staged.
            staged = [&]() -> Result<std::vector<FileChange>> {
                // An unreadable reference store is an error, not an unborn HEAD: everything would show as
                // added.
                BT_ASSIGN_OR_RETURN(const std::optional<ObjectId> head,
                                    add_context(refs_db::resolve_head(repo.paths), "resolve HEAD"));
                std::vector<FileChange> changes;
                {
                    // Each of HEAD's trees is read once, and the trees of different folders are not built
                    // on each other: a full cache of delta bases would hold a hundred megabytes of a large
                    // tree's bases that no later read takes. A small one still serves the two versions of
                    // a folder that the index keeps as a tree.
                    Inflater trees(kTreeDeltaBaseLimit);
                    BT_ASSIGN_OR_RETURN(
                        changes, add_context(diff_index::diff_tree_to_index(repo.paths, repo.db, trees, index,
                                                                            head, false, cancel),
                                             "diff index to tree"));
                }
                // Filtering comes before rename detection, so no blob outside the filter is read
                // and renames pair only within it. With a file moved from a/x to b/x and a filter
                // on b, the deletion is dropped here and b/x shows as added.
                if (path_filter)
                    std::erase_if(changes, [&](const FileChange& change) {
                        return !pathspec::matches(*path_filter, change.path());
                    });
                // A second inflater, made after the one for trees is gone, so that their caches
                // are not held together and the small tree limit does not apply to blobs.
                Inflater blobs;
                return add_context(tree::detect_renames(repo.db, blobs, std::move(changes), cancel),
                                   "detect renames");
            }();
        },
        [&] {
            worktree = add_context(
                diff_worktree::worktree_status(repo, index, options, path_filter, mode, cancel, walked),
                path_filter ? "worktree status for paths" : "worktree status");
        });
    if (!*staged)
        return std::unexpected(std::move(*staged).error());
    if (!*worktree)
        return std::unexpected(std::move(*worktree).error());
    StatusResult result;
    result.staged = std::move(**staged);
    result.worktree = std::move(**worktree);
    // Looked at after both halves' errors, so that a real failure is reported ahead of a file that
    // cannot be compared.
    if (result.worktree.unsupported)
        return std::unexpected(Error::unsupported());

    std::string_view last_merged;
    bool have_merged = false;
    // Relies on the index order, by path and then by stage: a path's stage 0 entry comes before
    // its higher stages, so remembering the last merged path is enough to skip conflict stages
    // beside it.
    for (const index::IndexEntry& entry : index.entries) {
        const std::string_view path = index::entry_path(index, entry);
        if (entry.stage == 0) {
            last_merged = path;
            have_merged = true;
            continue;
        }
        // Stage 0 has been dealt with above, so this bound keeps stage - 1 within the three slots.
        if (entry.stage > 3 || (have_merged && path == last_merged))
            continue;
        if (path_filter && !pathspec::matches(*path_filter, path))
            continue;
        // Comparing with the last conflict alone suffices, as a path's stages are adjacent. Stages
        // 1 and 3 of one file make one entry with slots 0 and 2 filled; slot 1 keeps present at 0,
        // which tells that our side has no such file.
        if (result.conflicts.empty() || result.conflicts.back().path != path)
            result.conflicts.push_back(ConflictEntry{std::string(path), {}});
        ConflictStage& slot = result.conflicts.back().stages[entry.stage - 1];
        slot.present = 1;
        slot.mode = entry.mode;
        slot.oid = entry.oid;
    }
    return result;
}

} // namespace object_db::status

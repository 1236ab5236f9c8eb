#pragma once

// The switches of a status run, taken from git configuration, ".gitmodules" and the index; and status
// itself: staged changes, unstaged changes, untracked and ignored files and conflicts in one call.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/parser.h"
#include "error.h"
#include "gitignore/gitignore.h"
#include "object_db/diff_worktree/types.h"
#include "object_db/index/index.h"
#include "object_db/object_db.h"
#include "object_db/pathspec.h"
#include "object_db/tree.h"
#include "object_db/worktree_walk.h"
#include "oid.h"
#include "utils.h"

namespace object_db::status {

// Passed by every status call; never read from configuration.
enum class UntrackedMode : uint8_t { none = 0, untracked = 1, untracked_and_ignored = 2 };

// The low byte of the C argument; anything above 2 fails with "invalid untracked mode <n>".
Result<UntrackedMode> untracked_mode_from_bt(uint32_t raw);

enum class SubmoduleIgnoreMode : uint8_t { None = 0, Untracked = 1, Dirty = 2, All = 3 };

// "none", "untracked", "dirty" or "all" exactly; nothing for anything else.
std::optional<SubmoduleIgnoreMode> parse_submodule_ignore(const std::string& value);

struct SubmoduleIgnore {
    std::string path; // relative to the work tree
    SubmoduleIgnoreMode ignore = SubmoduleIgnoreMode::None;
};

enum class CheckStat { Default, Minimal };

enum class AutoCrlf : uint8_t { False = 0, True = 1, Input = 2 };

struct StatusOptions {
    // Its ignore_case flag is also the repository's case-insensitivity switch (core.ignorecase).
    gitignore::IgnoreStack ignore_stack;
    std::vector<SubmoduleIgnore> submodules;              // sorted by path bytes
    std::optional<SubmoduleIgnoreMode> ignore_submodules; // diff.ignoresubmodules, unset when absent
    bool filemode = true;
    bool trustctime = true;
    CheckStat check_stat = CheckStat::Default;
    bool symlinks = true;
    bool precompose_unicode = false;
    AutoCrlf autocrlf = AutoCrlf::False;
    // The filter drivers git would run on a file's way in: filter.<name> with a clean or process command,
    // or marked required. Sorted. A filter attribute naming any other driver converts nothing.
    std::vector<std::string> filter_drivers;
    // The attributes files outside the repository, weakest first: the system's, then the user's
    // (core.attributesFile, else "attributes" in the user's git configuration folder).
    std::vector<std::string> attributes_files;
};

// Malformed values fall back to the defaults; a missing or broken ".gitmodules" gives no per-submodule
// settings. Never fails.
StatusOptions read_status_options(const RepoPath& repo_paths, const config::ConfigSections& sections,
                                  const index::Index& index);
// The same but for the per-submodule settings, which need the index (left empty): what a walk needs
// before the index is read.
StatusOptions read_status_options(const RepoPath& repo_paths, const config::ConfigSections& sections);
// The per-submodule settings of read_status_options.
std::vector<SubmoduleIgnore> read_submodule_settings(const RepoPath& repo_paths,
                                                     const config::ConfigSections& sections,
                                                     const index::Index& index);

// One side of a conflict; all zero when the index does not hold this stage.
struct ConflictStage {
    uint32_t present = 0;
    uint32_t mode = 0; // as stored
    ObjectId oid;
    bool operator==(const ConflictStage&) const = default;
};

struct ConflictEntry {
    std::string path;
    std::array<ConflictStage, 3> stages; // base, ours, theirs
    bool operator==(const ConflictEntry&) const = default;
};

struct StatusResult {
    std::vector<FileChange> staged; // HEAD's tree against the index, renames detected, sorted by path
    diff_worktree::WorktreeStatus worktree;
    std::vector<ConflictEntry> conflicts; // in index order
};

// Everything is computed afresh. path_filter, when given, limits every part of the result to the paths at
// or below the requested ones. A file the library cannot compare fails the call with UnsupportedError, so
// that the caller can ask git instead.
// walked, when given, is the working tree's walk begun before the index was read (see
// diff_worktree::worktree_status).
Result<StatusResult> compute_status(const diff_worktree::Repository& repo, const index::Index& index,
                                    const StatusOptions& options, const pathspec::Pathspec* path_filter,
                                    UntrackedMode mode, const utils::CancelFlag& cancel,
                                    Result<worktree_walk::WalkList>* walked = nullptr);

} // namespace object_db::status

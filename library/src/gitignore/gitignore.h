#pragma once

// Which working-tree paths are ignored: ignore files as shared pattern lists, the stack of files that
// governs one working tree, and git's precedence between them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/parser.h"
#include "gitignore/parser.h"

namespace gitignore {

// The patterns of one file and the directory prefix it governs: empty for global files and the root
// ".gitignore", "dir/sub/" for the file of "dir/sub". Never built without patterns.
struct IgnoreFile {
    std::vector<IgnorePattern> patterns;
    std::string base_dir;
};

using IgnoreFileList = std::vector<std::shared_ptr<const IgnoreFile>>;

// Copying a stack shares its files; the walk gives each subtree its own copy to push into.
struct IgnoreStack {
    IgnoreFileList global_files; // the global excludes file, then "info/exclude"
    IgnoreFileList dir_files;    // ".gitignore" files, outer directories first
    bool ignore_case = false;    // core.ignorecase
};

enum class IgnoreMatch { Ignored, NotIgnored, NoMatch };

// Paths are relative to the working tree (or, for match_pattern, to the pattern's file), "/"-separated,
// without leading or trailing "/"; basename_offset is the position after the last "/" (0 when none).
bool match_pattern(const IgnorePattern& pattern, std::string_view path, size_t basename_offset, bool is_dir,
                   bool ignore_case);

// Files from the last to the first, patterns from the last to the first; the first match decides.
IgnoreMatch match_ignore_files(const IgnoreFileList& files, std::string_view path, size_t basename_offset,
                               bool is_dir, bool ignore_case);

// The full check: a path below an ignored directory is ignored whatever its own patterns say.
bool is_path_ignored(const IgnoreStack& stack, std::string_view path, bool is_dir);

// The global sources: core.ignorecase, the global excludes file and "info/exclude" of git_dir. Unreadable
// files count as absent.
IgnoreStack load_ignore_stack(const std::string& git_dir, const config::ConfigSections& config);

// Appends the parsed contents as an IgnoreFile with the empty base, when they hold a pattern.
void push_ignore_file(IgnoreFileList& list, std::string_view bytes);

// The ".gitignore" of directory dir ("" for the root) of the working tree; nothing when it cannot be read
// or holds no pattern.
std::shared_ptr<const IgnoreFile> read_dir_gitignore(std::string_view work_dir, std::string_view dir);

void push_dir_gitignore(IgnoreStack& stack, std::string_view work_dir, std::string_view dir);

// The position after the last "/" of path, 0 when there is none.
size_t basename_offset_of(std::string_view path);

} // namespace gitignore

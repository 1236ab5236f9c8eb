#pragma once

// Reflog files of the file-based reference backend (logs/ in a git directory): one line per update, oldest
// first.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error.h"
#include "object_db/refs_db/reflog/reflog_entry.h"

namespace object_db::refs_db::reflog::files {

// The entries of one reflog file in file order. A missing file gives an empty list; lines that do not parse
// are skipped.
Result<std::vector<ReflogEntry>> read_reflog(const std::string& path);

// One line without its line feed.
Result<ReflogEntry> parse_reflog_line(std::string_view line);

// One reflog file under logs/refs: the reference name ("refs/heads/main") and the file's path.
struct ReflogFile {
    std::string name;
    std::string path;
};

// The reflog files under <git_dir>/logs/refs in walk order; empty when that is not a directory.
Result<std::vector<ReflogFile>> list_reflog_files(const std::string& git_dir);

} // namespace object_db::refs_db::reflog::files

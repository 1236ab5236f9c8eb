#pragma once

// Path comparisons of the file-system monitor. Paths are compared by their "/"-separated components, so
// that a doubled or trailing "/" changes nothing and "/a/b" never counts as containing "/a/bc".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs_monitor::paths {

// The non-empty components of path, in order.
std::vector<std::string_view> components(std::string_view path);

// The path of `path` below `dir`, its components joined by "/": "" when both name the same place, nothing
// when `path` does not lie at or below `dir`.
std::optional<std::string> relative_to(std::string_view path, std::string_view dir);

bool is_at_or_below(std::string_view path, std::string_view dir);

// Ordering component by component, each component by its bytes (so a parent sorts before its children).
bool component_less(std::string_view left, std::string_view right);

// An absolute path with empty components dropped ("/a//b/" gives "/a/b"; "/" stays "/").
std::string normalize_absolute(std::string_view path);

} // namespace fs_monitor::paths

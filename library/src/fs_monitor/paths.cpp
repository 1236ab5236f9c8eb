/*
 * Splits paths into components and builds the comparisons, the ordering and the normal form on
 * that split. It works on text alone: the file system is not consulted, and "." and ".." count as
 * ordinary names.
 */
#include "fs_monitor/paths.h"

#include <algorithm>

namespace fs_monitor::paths {

// The views point into the caller's characters, which must outlive the result.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> result;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            result.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::optional<std::string> relative_to(std::string_view path, std::string_view dir) {
    const auto path_parts = components(path);
    const auto dir_parts = components(dir);
    // The size check must come first, as std::equal reads as many parts of path as dir has.
    if (dir_parts.size() > path_parts.size() ||
        !std::equal(dir_parts.begin(), dir_parts.end(), path_parts.begin()))
        return std::nullopt;
    std::string relative;
    for (size_t i = dir_parts.size(); i < path_parts.size(); ++i) {
        if (!relative.empty())
            relative += '/';
        relative += path_parts[i];
    }
    return relative;
}

bool is_at_or_below(std::string_view path, std::string_view dir) {
    const auto path_parts = components(path);
    const auto dir_parts = components(dir);
    // A dir without components, such as "/", contains every path.
    return dir_parts.size() <= path_parts.size() &&
           std::equal(dir_parts.begin(), dir_parts.end(), path_parts.begin());
}

// Plain byte order would put "/a-b" before "/a/b", since "-" sorts below "/"; here "a" is a prefix
// of "a-b", so "/a/b" comes first.
bool component_less(std::string_view left, std::string_view right) {
    const auto left_parts = components(left);
    const auto right_parts = components(right);
    return std::lexicographical_compare(left_parts.begin(), left_parts.end(), right_parts.begin(),
                                        right_parts.end());
}

std::string normalize_absolute(std::string_view path) {
    std::string result;
    for (std::string_view part : components(path)) {
        result += '/';
        result += part;
    }
    return result.empty() ? std::string("/") : result;
}

} // namespace fs_monitor::paths

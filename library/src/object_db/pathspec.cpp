#include "object_db/pathspec.h"

#include <algorithm>

#include "utils.h"

namespace object_db::pathspec {

namespace {

PathSet fold_set(const PathSet& set) {
    PathSet folded;
    folded.reserve(set.size());
    for (const std::string& element : set)
        folded.insert(utils::ascii_lowered(element));
    return folded;
}

bool matches_in(const PathSet& paths, std::string_view path) {
    if (set_contains(paths, path))
        return true;
    for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1))
        if (set_contains(paths, path.substr(0, slash)))
            return true;
    return false;
}

// Lower-cases only when needed, so that most lookups copy nothing.
template <typename Test> bool with_folded(std::string_view path, Test&& test) {
    if (!utils::has_upper_ascii(path))
        return test(path);
    const std::string lowered = utils::ascii_lowered(path);
    return test(std::string_view(lowered));
}

} // namespace

Pathspec build_pathspec(const std::vector<std::string>& paths, bool ignore_case) {
    Pathspec pathspec;
    for (const std::string& raw : paths) {
        std::string_view path = raw;
        while (!path.empty() && path.back() == '/')
            path.remove_suffix(1);
        if (!path.empty())
            pathspec.list.emplace_back(path);
    }
    std::sort(pathspec.list.begin(), pathspec.list.end());
    pathspec.list.erase(std::unique(pathspec.list.begin(), pathspec.list.end()), pathspec.list.end());

    for (const std::string& path : pathspec.list) {
        if (path.front() == '/')
            pathspec.dirs.insert(std::string());
        for (size_t i = 1; i < path.size(); ++i)
            if (path[i] == '/')
                pathspec.dirs.insert(path.substr(0, i));
    }
    pathspec.paths.reserve(pathspec.list.size());
    pathspec.paths.insert(pathspec.list.begin(), pathspec.list.end());
    if (ignore_case)
        pathspec.folded = FoldedSets{fold_set(pathspec.paths), fold_set(pathspec.dirs)};
    return pathspec;
}

std::optional<std::string_view> set_contains(const PathSet& set, std::string_view path) {
    if (set.empty())
        return std::nullopt;
    const auto found = set.find(path);
    if (found == set.end())
        return std::nullopt;
    return std::string_view(*found);
}

bool matches(const Pathspec& pathspec, std::string_view path) {
    return matches_in(pathspec.paths, path);
}

bool leads_to(const Pathspec& pathspec, std::string_view dir) {
    return set_contains(pathspec.dirs, dir).has_value();
}

bool matches_folded(const Pathspec& pathspec, std::string_view path) {
    if (!pathspec.folded)
        return false;
    return with_folded(path, [&](std::string_view p) { return matches_in(pathspec.folded->paths, p); });
}

bool leads_to_folded(const Pathspec& pathspec, std::string_view dir) {
    if (!pathspec.folded)
        return false;
    return with_folded(
        dir, [&](std::string_view d) { return set_contains(pathspec.folded->dirs, d).has_value(); });
}

} // namespace object_db::pathspec

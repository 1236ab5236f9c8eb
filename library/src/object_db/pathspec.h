#pragma once

// A literal path filter for status: each requested path names a file or a directory relative to the work
// tree, and a directory stands for everything below it. No wildcards, no magic, no "." or "..".

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace object_db::pathspec {

// A fixed-seed hash that also takes string views, so that lookups copy nothing.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const noexcept { return std::hash<std::string_view>{}(path); }
};

using PathSet = std::unordered_set<std::string, PathHash, std::equal_to<>>;

struct FoldedSets {
    PathSet paths;
    PathSet dirs;
};

struct Pathspec {
    std::vector<std::string> list;    // normalised, sorted by bytes, no duplicates
    PathSet paths;                    // the same paths
    PathSet dirs;                     // every proper ancestor of a requested path ("" for a leading "/")
    std::optional<FoldedSets> folded; // ASCII-lower-cased copies, only for a case-insensitive repository
};

Pathspec build_pathspec(const std::vector<std::string>& paths, bool ignore_case);

// The stored element equal to path, or nothing.
std::optional<std::string_view> set_contains(const PathSet& set, std::string_view path);

// path is a requested path or lies below one.
bool matches(const Pathspec& pathspec, std::string_view path);

// dir lies on the way to a requested path.
bool leads_to(const Pathspec& pathspec, std::string_view dir);

// The same two tests over the folded sets, the tested path lower-cased first (ASCII letters only). False
// when the pathspec has no folded sets.
bool matches_folded(const Pathspec& pathspec, std::string_view path);
bool leads_to_folded(const Pathspec& pathspec, std::string_view dir);

} // namespace object_db::pathspec

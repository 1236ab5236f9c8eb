#pragma once

// Wildcard matching of ignore and attribute patterns in path-name mode: "*" and "?" never match "/",
// "**" between slashes matches any number of directories. Patterns and texts are bytes.

#include <cstdint>
#include <string_view>

namespace gitignore::wildmatch {

enum class WildMatchResult { WmMatch, WmNoMatch, WmAbortAll, WmAbortToStarStar };

// Callers outside the matcher pass depth 0 and take everything but WmMatch as a mismatch. Nesting is cut
// at depth 64 (a mismatch), so hostile patterns cannot exhaust the stack.
WildMatchResult wildmatch(std::string_view pattern, std::string_view text, uint32_t depth, bool case_fold);

} // namespace gitignore::wildmatch

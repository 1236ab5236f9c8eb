#pragma once

// The line grammar of ignore files (".gitignore", "info/exclude", the global excludes file), also used for
// the patterns of attribute files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gitignore {

enum IgnorePatternFlags : uint8_t {
    NEGATIVE = 1,    // the line began with "!"
    MUST_BE_DIR = 2, // the line ended with "/"
    NO_SLASH = 4,    // no "/" left in the pattern: it matches the basename
    ANCHORED = 8,    // the line (after "!") began with "/"
    ENDS_WITH = 16,  // "*" followed by a literal tail; only the tail is stored
};

struct IgnorePattern {
    std::string pattern_text;
    // First "*", "?", "[" or backslash of pattern_text; only its presence matters to matching.
    std::optional<size_t> first_wildcard;
    uint8_t pattern_flags = 0;

    bool has(IgnorePatternFlags flag) const { return (pattern_flags & flag) != 0; }
};

namespace parser {

// The patterns of a whole file in file order; lines that give no pattern are skipped.
std::vector<IgnorePattern> parse_ignore_file(std::string_view bytes);

// One line after comment and trailing-space handling; nothing when it gives no pattern.
std::optional<IgnorePattern> parse_pattern(std::string_view line);

} // namespace parser

} // namespace gitignore

#pragma once

// The pattern pass: numbers, tag names and other shapes that a word list cannot hold.

#include <span>
#include <string_view>
#include <vector>

#include "syntax_highlighting/grammar.h"

namespace syntax_highlighting {

// Walks each range one character at a time; at each position the first matcher that matches gives an
// item and the walk resumes at its end.
std::vector<HighlightItem> find_fuzzy_keywords(std::span<const PatternRule> patterns, std::string_view text,
                                               std::span<const ByteRange> ranges);

} // namespace syntax_highlighting

#pragma once

// The region pass: strings, comments and other spans that run from a start marker to an end marker.

#include <span>
#include <string_view>
#include <vector>

#include "aho_corasick.h"
#include "syntax_highlighting/grammar.h"

namespace syntax_highlighting {

// start_markers holds the start marker of every rule, pattern i being rules[i]. A region that spans lines
// gives one item per line, each but the last ending after its line feed; a region never runs past the
// end of its range. Items come in ascending order.
std::vector<HighlightItem> find_ranges(std::span<const RegionRule> rules, const AhoCorasick& start_markers,
                                       std::string_view text, std::span<const ByteRange> ranges);

} // namespace syntax_highlighting

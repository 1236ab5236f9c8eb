#pragma once

// The keyword pass: whole words of the grammar's keyword lists.

#include <span>
#include <string_view>
#include <vector>

#include "aho_corasick.h"
#include "syntax_highlighting/grammar.h"

namespace syntax_highlighting {

// keywords holds every word, pattern i having kinds[i]. A match counts only when the characters around
// it within its range are neither letters, numbers nor "_"; one that does not count is skipped whole.
std::vector<HighlightItem> find_keywords(const AhoCorasick& keywords, std::span<const HighlightKind> kinds,
                                         std::string_view text, std::span<const ByteRange> ranges);

} // namespace syntax_highlighting

#pragma once

// Lexical syntax highlighting: picks a grammar by file name, runs its region, keyword and pattern passes
// over the requested parts of a text and merges them, regions winning over keywords and keywords over
// patterns.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "error.h"
#include "syntax_highlighting/grammar.h"

namespace syntax_highlighting {

// The grammar for a file path or name (only its last component counts): a few names exactly, otherwise
// the lower-cased extension. Nothing for any other file.
std::optional<Language> language_for_file(std::string_view file_type);

// Highlight items of the byte ranges of text, which must be sorted and must not overlap; in ascending
// order, without overlaps.
Result<std::vector<HighlightItem>> highlight(Language language, std::string_view text,
                                             std::span<const ByteRange> ranges);

// Merges two ascending lists: an item of others that shares a byte with an item of winners is dropped.
std::vector<HighlightItem> merge_items(const std::vector<HighlightItem>& winners,
                                       const std::vector<HighlightItem>& others);

} // namespace syntax_highlighting

#pragma once

// The language-specific functions that grammars name: start conditions and escape tests of region
// rules, and the pattern matchers. Positions are byte offsets into the view given.

#include <cstddef>
#include <optional>
#include <string_view>

#include "syntax_highlighting/grammar.h"

namespace syntax_highlighting::grammars {

// Start conditions.

// At the first byte of the range or right after a line feed (Markdown headings).
bool at_line_start(std::string_view range, size_t position);
// A slash followed by three bytes without a space starts a regular expression; one followed by a space
// is a division.
bool starts_js_regex(std::string_view range, size_t position);
// A quote closed within the next three bytes is a character literal; a lifetime is not.
bool starts_rust_char_literal(std::string_view range, size_t position);
// A quote right after a word that starts with a digit is a digit separator (1'000'000).
bool starts_c_char_literal(std::string_view range, size_t position);

// Escape tests.

// Escaped when an odd number of backslashes stands directly before the position.
bool escaped_by_backslash(std::string_view segment, size_t position);
// Verbatim strings: a doubled quote stands for one quote; an odd run ends the region after its last byte.
bool escaped_by_doubling(std::string_view segment, size_t position);

// Pattern matchers, each with the bytes that it can match at.

inline constexpr std::string_view number_lead_bytes = "0123456789";
inline constexpr std::string_view cocoa_type_lead_bytes = "NUC";
inline constexpr std::string_view xml_tag_lead_bytes = "<";
inline constexpr std::string_view md_emphasis_lead_bytes = "*";

std::optional<MatchSpan> match_number(std::string_view range, size_t position);
// As match_number, also taking digit separators (1'000'000) of the C family.
std::optional<MatchSpan> match_c_number(std::string_view range, size_t position);
std::optional<MatchSpan> match_cocoa_type(std::string_view range, size_t position);
std::optional<MatchSpan> match_xml_tag_name(std::string_view range, size_t position);
std::optional<MatchSpan> match_md_bold(std::string_view range, size_t position);
std::optional<MatchSpan> match_md_italic(std::string_view range, size_t position);

} // namespace syntax_highlighting::grammars

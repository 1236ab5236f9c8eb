/*
 * Decides where a region may open, whether a closing quote is escaped, and how far a number, type
 * name, tag name or emphasis reaches. Grammar tables hold pointers to these functions, which is
 * why each group shares one signature. None keeps state: the answer depends only on the view and
 * the offset. Matchers return nullopt for no match, else a span whose end is one past the last
 * byte and whose start may differ from the position asked about.
 */
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A loose set, not a number syntax: order and repetition are not checked, so 1.5f and 1.2.3 are
// each taken whole.
bool continues_decimal(char c) {
    switch (c) {
    case '.':
    case 'e':
    case 'f':
    case 'i':
    case 'm':
    case 'p':
    case 'u':
    case 'x':
        return true;
    default:
        return is_digit(c);
    }
}

// x and X are included because the scan starts at the byte after the leading 0, which is the x of
// the prefix itself.
bool continues_hexadecimal(char c) {
    switch (c) {
    case '.':
    case 'X':
    case 'm':
    case 'p':
    case 'u':
    case 'x':
        return true;
    default:
        return is_hex_digit(c);
    }
}

std::optional<MatchSpan> match_number_with(std::string_view range, size_t position, bool digit_separators) {
    if (position >= range.size() || !is_digit(range[position]))
        return std::nullopt;
    // A minus directly before the digit joins the span, and the next check then looks at the byte
    // before the minus. So in a-1 the letter a refuses the match, while = -1 gives -1 with its
    // sign.
    size_t start = position;
    if (position > 0 && range[position - 1] == '-')
        start = position - 1;
    // Keeps digits inside names (abc1) from matching, and also a call at the second digit of 42,
    // so a number matches only from its first digit.
    if (start > 0 && (is_letter(range[start - 1]) || is_digit(range[start - 1])))
        return std::nullopt;
    const bool hexadecimal = range[position] == '0' && position + 1 < range.size() &&
                             (range[position + 1] == 'x' || range[position + 1] == 'X');
    size_t end = position + 1;
    if (end >= range.size())
        return MatchSpan{start, end};
    const auto is_number_digit = hexadecimal ? is_hex_digit : is_digit;
    for (; end < range.size(); ++end) {
        const char c = range[end];
        if (hexadecimal ? continues_hexadecimal(c) : continues_decimal(c))
            continue;
        // A separator counts only between two digits; anywhere else it ends the number.
        if (digit_separators && c == '\'' && is_number_digit(range[end - 1]) && end + 1 < range.size() &&
            is_number_digit(range[end + 1]))
            continue;
        break;
    }
    // A letter right after the digits (1L, 1E5) means this is no number we colour.
    if (end < range.size() && is_letter(range[end]))
        return std::nullopt;
    // For "x = -42;" asked at the 4 (offset 5), start is 4 and the scan stops at the semicolon,
    // giving {4, 7}.
    return MatchSpan{start, end};
}

} // namespace

bool at_line_start(std::string_view range, size_t position) {
    return position == 0 || range[position - 1] == '\n';
}

// Running out of bytes counts as a regular expression, as long as no space was met before the end.
// starts_rust_char_literal decides the opposite way.
bool starts_js_regex(std::string_view range, size_t position) {
    for (size_t i = position + 1; i <= position + 3; ++i) {
        if (i >= range.size())
            return true;
        if (range[i] == ' ')
            return false;
    }
    return true;
}

// 'a' closes at the second byte after the quote and '\n' at the third; 'static shows s, t, a and
// is refused.
bool starts_rust_char_literal(std::string_view range, size_t position) {
    for (size_t i = position + 1; i <= position + 3; ++i) {
        if (i >= range.size())
            return false;
        if (range[i] == '\'')
            return true;
    }
    return false;
}

// Walks back over the whole word, earlier quotes included, to judge its first byte. At the second
// quote of 1'000'000 it reaches the 1 and refuses; u8'a' starts with u and is accepted.
bool starts_c_char_literal(std::string_view range, size_t position) {
    size_t run_start = position;
    while (run_start > 0) {
        const char c = range[run_start - 1];
        if (!(is_digit(c) || is_letter(c) || c == '\'' || c == '.' || c == '_'))
            break;
        --run_start;
    }
    return run_start == position || !is_digit(range[run_start]);
}

bool escaped_by_backslash(std::string_view segment, size_t position) {
    size_t backslashes = 0;
    while (backslashes < position && segment[position - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// Needs position < segment.size(). With three quotes in a row the first two have a quote after
// them and count as escaped; at the third the backward count is 3, odd, so the region ends there.
bool escaped_by_doubling(std::string_view segment, size_t position) {
    const char quote = segment[position];
    if (position + 1 < segment.size() && segment[position + 1] == quote)
        return true;
    size_t run = 1;
    while (run <= position && segment[position - run] == quote)
        ++run;
    return run % 2 == 0;
}

std::optional<MatchSpan> match_number(std::string_view range, size_t position) {
    return match_number_with(range, position, false);
}

std::optional<MatchSpan> match_c_number(std::string_view range, size_t position) {
    return match_number_with(range, position, true);
}

std::optional<MatchSpan> match_cocoa_type(std::string_view range, size_t position) {
    if (position + 2 > range.size())
        return std::nullopt;
    const std::string_view prefix = range.substr(position, 2);
    if (prefix != "NS" && prefix != "UI" && prefix != "CG")
        return std::nullopt;
    size_t end = position + 2;
    while (end < range.size() && is_letter(range[end]))
        ++end;
    return MatchSpan{position, end};
}

// The span holds the name alone: </div> gives {2, 5}. A < followed at once by > gives an empty
// span, not nullopt.
std::optional<MatchSpan> match_xml_tag_name(std::string_view range, size_t position) {
    if (position >= range.size() || range[position] != '<')
        return std::nullopt;
    size_t start = position + 1;
    if (start < range.size() && range[start] == '/')
        ++start;
    size_t end = start;
    while (end < range.size()) {
        const char c = range[end];
        if (c == '\t' || c == '\n' || c == ' ' || c == '/' || c == '>')
            break;
        ++end;
    }
    return MatchSpan{start, end};
}

// The opener must be exactly two asterisks, with the closing pair on the same line: **a** gives
// {0, 5}.
std::optional<MatchSpan> match_md_bold(std::string_view range, size_t position) {
    if (position + 3 >= range.size() || range[position] != '*' || range[position + 1] != '*' ||
        range[position + 2] == '*')
        return std::nullopt;
    for (size_t i = position + 2; i < range.size(); ++i) {
        if (range[i] == '\n')
            return std::nullopt;
        if (i > position + 2 && range[i] == '*' && i + 1 < range.size() && range[i + 1] == '*')
            return MatchSpan{position, i + 2};
    }
    return std::nullopt;
}

// The byte before the position is not looked at. Asked at the second asterisk of **a**, it returns
// {1, 4}.
std::optional<MatchSpan> match_md_italic(std::string_view range, size_t position) {
    if (position + 1 >= range.size() || range[position] != '*' || range[position + 1] == '*')
        return std::nullopt;
    for (size_t i = position + 1; i < range.size(); ++i) {
        if (range[i] == '\n')
            return std::nullopt;
        if (i > position + 1 && range[i] == '*' && range[i - 1] != '*')
            return MatchSpan{position, i + 1};
    }
    return std::nullopt;
}

} // namespace syntax_highlighting::grammars

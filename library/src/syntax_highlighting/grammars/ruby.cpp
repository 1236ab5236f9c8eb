// The Ruby grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// begin and end are also keywords below. Inside a =begin block they stay Comment, because region
// items win over keyword items that overlap them.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "=begin", "=end"},
    {Comment, "#", "\n"},
};

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// defined? carries its question mark as part of the word. BEGIN and END are entries of their own
// next to begin and end, since the table holds exact spellings.
constexpr std::string_view keywords[] = {
    "alias",  "and",   "BEGIN",  "begin", "break", "case",  "def",    "defined?", "do",   "else",  "elsif",
    "END",    "end",   "ensure", "for",   "if",    "in",    "module", "next",     "not",  "or",    "redo",
    "rescue", "retry", "return", "super", "then",  "undef", "unless", "until",    "when", "while", "yield",
};

// Backslashes here are C++ escapes: "$\"" is the two bytes $ and ", and "$\\" is $ and one
// backslash. The dollar sign belongs to each entry that has one, so it is coloured with the name;
// self is the one entry without it.
constexpr std::string_view variables[] = {
    "$!",      "$\"",    "$#",      "$$",       "$%",  "$&",  "$'",  "$(",     "$)",        "$*",
    "$+",      "$,",     "$-0",     "$-a",      "$-d", "$-F", "$-i", "$-I",    "$-K",       "$-l",
    "$-p",     "$-v",    "$-w",     "$-W",      "$/",  "$:",  "$;",  "$<",     "$=",        "$>",
    "$?",      "$@",     "$[",      "$\\",      "$]",  "$_",  "$`",  "$DEBUG", "$FILENAME", "$KCODE",
    "$stderr", "$stdin", "$stdout", "$VERBOSE", "${",  "$|",  "$}",  "$~",     "self",
};

constexpr std::string_view values[] = {
    "__ENCODING__", "__FILE__", "__LINE__", "false", "nil", "true",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Variable, variables},
    {Value, values},
};

} // namespace

extern const Grammar ruby = {
    Language::Ruby, "Ruby", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

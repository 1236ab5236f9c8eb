// The PowerShell grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// The # of the line rule is also the second byte of <#. Without the block rule, a <# comment would
// be taken from its # and end at the first line feed instead of at #>.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "<#", "#>"},
    {Comment, "#", "\n"},
};

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// There is no Type group in this grammar; class and enum are coloured as keywords like the rest.
constexpr std::string_view keywords[] = {
    "begin",   "break",        "catch",    "class",        "clean",   "configuration", "continue", "data",
    "default", "define",       "do",       "dynamicparam", "enum",    "exit",          "filter",   "finally",
    "foreach", "function",     "else",     "elseif",       "end",     "for",           "from",     "if",
    "in",      "inlinescript", "parallel", "param",        "process", "return",        "sequence", "switch",
    "throw",   "trap",         "try",      "until",        "while",   "using",         "var",      "workflow",
};

// Entries are searched for byte for byte as written. $true includes the dollar sign, whereas args
// is listed bare, so in $args the sign is not part of the listed word.
constexpr std::string_view values[] = {
    "args", "error", "exitcode", "home", "input", "shellid", "stacktrace", "$false", "$null", "$true",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Value, values},
};

} // namespace

extern const Grammar powershell = {
    Language::PowerShell, "PowerShell", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

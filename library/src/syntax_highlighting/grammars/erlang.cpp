// The Erlang grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// Single quotes enclose a quoted atom in Erlang, not a string, but both forms get the String kind.
// Comments written with %% or %%% need no rows, as they start with the same character.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "%", "\n"},
};

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// Besides the reserved words, the list has the segment specifiers of the bit syntax, such as
// little and signed in <<X:16/little-signed>>.
constexpr std::string_view keywords[] = {
    "after",   "and",     "andalso", "band",   "begin",  "big",      "binary", "bnot",  "bor",
    "bsl",     "bxor",    "case",    "catch",  "cond",   "div",      "end",    "float", "fun",
    "if",      "integer", "let",     "little", "native", "not",      "of",     "or",    "orelse",
    "receive", "rem",     "signed",  "try",    "unit",   "unsigned", "when",   "xor",
};

constexpr std::string_view values[] = {
    "false",
    "true",
    "null",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Value, values},
};

} // namespace

extern const Grammar erlang = {
    Language::Erlang, "Erlang", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

// The Lua grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "--[", "]]"},
    {Comment, "--", "\n"},
};

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// The reserved words of Lua apart from false, nil and true, which are in values.
constexpr std::string_view keywords[] = {
    "and", "break", "do",  "else", "elseif", "end",    "for",  "function", "goto",  "if",
    "in",  "local", "not", "or",   "repeat", "return", "then", "until",    "while",
};

// Not a reserved word: self is the hidden first parameter of a function defined with a colon, as
// in function account:close().
constexpr std::string_view variables[] = {
    "self",
};

// _G, the table of globals, and _VERSION, a string, are ordinary global variables listed with the
// literals.
constexpr std::string_view values[] = {
    "_G", "_VERSION", "false", "nil", "true",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Variable, variables},
    {Value, values},
};

} // namespace

extern const Grammar lua = {
    Language::Lua, "Lua", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

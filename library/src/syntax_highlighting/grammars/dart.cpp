// The Dart grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {String, "@\"", "\"", nullptr, escaped_by_backslash},
    {String, "@'", "'", nullptr, escaped_by_backslash},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

// The matcher comes with the set of bytes a match may start with. Both are shared with other
// grammars, so changing them for Dart changes those too.
constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// Dart has no Type group, so built-in type names such as int, num, String and List are listed with
// the keywords and share their kind. Moving them to a kind of their own takes a new list and a new
// row in keyword_groups.
constexpr std::string_view keywords[] = {
    "abstract", "as",      "assert", "bool",    "break",   "case",   "catch",  "class",      "const",
    "continue", "default", "do",     "double",  "dynamic", "else",   "enum",   "export",     "extends",
    "external", "factory", "final",  "finally", "for",     "get",    "if",     "implements", "import",
    "in",       "int",     "is",     "library", "List",    "Map",    "new",    "num",        "operator",
    "part",     "rethrow", "return", "set",     "static",  "String", "switch", "throw",      "try",
    "typedef",  "var",     "void",   "while",   "with",
};

constexpr std::string_view variables[] = {
    "super",
    "this",
};

constexpr std::string_view values[] = {
    "false",
    "null",
    "true",
};

// A list has no effect until a row here pairs it with a kind.
constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Variable, variables},
    {Value, values},
};

} // namespace

extern const Grammar dart = {
    Language::Dart, "Dart", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

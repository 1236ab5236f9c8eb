// The PHP grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

// The lead bytes name the only bytes a match can begin at. The sign of -5 is still covered,
// because match_number is called at the 5 and moves its start back by one.
constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// The open and close tags are plain entries here rather than a region, so the code between them is
// still searched for strings, comments and keywords.
constexpr std::string_view keywords[] = {
    "<?php",        "?>",         "abstract",  "and",       "as",        "binary",     "break",
    "case",         "catch",      "class",     "clone",     "const",     "continue",   "declare",
    "default",      "do",         "else",      "elseif",    "endfor",    "endforeach", "endif",
    "endswitch",    "endwhile",   "exit",      "extends",   "final",     "finally",    "for",
    "foreach",      "function",   "global",    "goto",      "if",        "implements", "include",
    "include_once", "instanceof", "insteadof", "interface", "namespace", "new",        "or",
    "OR",           "private",    "protected", "public",    "real",      "require",    "require_once",
    "return",       "static",     "switch",    "throw",     "trait",     "try",        "unset",
    "use",          "var",        "while",     "xor",       "yield",
};

// null stands in this group, so it gets the Type colour and not that of true and false in values.
constexpr std::string_view types[] = {
    "bool",  "boolean", "callable", "double", "float",    "int",    "integer",
    "mixed", "null",    "number",   "object", "resource", "string", "void",
};

constexpr std::string_view attributes[] = {
    "console",
    "document",
    "self",
    "window",
};

constexpr std::string_view variables[] = {
    "arguments",
    "this",
};

constexpr std::string_view values[] = {
    "false",
    "true",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords}, {Type, types}, {Attribute, attributes}, {Variable, variables}, {Value, values},
};

} // namespace

extern const Grammar php = {
    Language::Php, "PHP", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

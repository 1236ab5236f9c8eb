// The xBase grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// A hash sign opens no region in this grammar. That leaves #region and #endregion free to be found
// as keywords; a # comment rule would cover them, since regions win.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

// The m suffix is among the letters match_number accepts, so 10.5m matches whole as {0, 5}. An L
// is not, and 10L gives no match.
constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

constexpr std::string_view keywords[] = {
    "#Region", "#EndRegion", "#region",  "#endregion", "access",    "as",      "assign", "break",  "case",
    "catch",   "const",      "continue", "default",    "do",        "else",    "elseif", "end",    "endif",
    "finally", "fixed",      "for",      "foreach",    "goto",      "if",      "in",     "local",  "lock",
    "method",  "namespace",  "new",      "next",       "otherwise", "protect", "ref",    "return", "to",
    "try",     "switch",     "yield",    "using",      "unchecked", "unsafe",  "upto",   "while",
};

// Both spellings of a type are listed where both are wanted, as with byte and Byte or string and
// String, because entries are exact.
constexpr std::string_view types[] = {
    "bool",   "byte",      "char",  "class",  "decimal", "delegate", "double",  "dynamic", "enum",  "float",
    "int",    "interface", "long",  "object", "sbyte",   "short",    "string",  "struct",  "tuple", "uint",
    "ulong",  "ushort",    "var",   "void",   "Byte",    "Char",     "IntPtr",  "Int16",   "Int32", "Int64",
    "Single", "String",    "SByte", "UInt16", "UInt32",  "UInt64",   "UIntPtr",
};

// protected is here while protect is a keyword above, so the two get different colours although
// one begins with the other.
constexpr std::string_view attributes[] = {
    "abstract", "add",      "async",   "auto",    "await",     "constructor", "extern",    "get",
    "internal", "override", "partial", "private", "procedure", "property",    "protected", "public",
    "readonly", "remove",   "sealed",  "set",     "static",    "strict",      "virtual",
};

constexpr std::string_view variables[] = {
    "base",
    "self",
    "value",
};

constexpr std::string_view values[] = {
    "false",
    "null",
    "true",
};

// Should a word be added to two of these groups, the one further left decides its colour.
constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords}, {Type, types}, {Attribute, attributes}, {Variable, variables}, {Value, values},
};

} // namespace

extern const Grammar xbase = {
    Language::XBase, "xBase", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

// The C# grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// In a verbatim string a backslash is plain text and a quote is written twice. So @"C:\" ends at
// its second quote, and @"a""b" is one string. C# accepts the two prefix characters in either
// order, hence a row for $@ and one for @$. An ordinary interpolated string needs no row, as the
// quote after its dollar sign is the plain opener.
constexpr RegionRule regions[] = {
    {String, "@\"", "\"", nullptr, escaped_by_doubling},
    {String, "$@\"", "\"", nullptr, escaped_by_doubling},
    {String, "@$\"", "\"", nullptr, escaped_by_doubling},
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// Preprocessor directives are grouped with the keywords here, whereas the C++ grammar gives them
// the Attribute kind.
constexpr std::string_view keywords[] = {
    "#define",  "#elif",   "#else",  "#endif",   "#endregion", "#error", "#if",   "#line",
    "#pragma",  "#region", "#undef", "#warning", "break",      "case",   "catch", "const",
    "continue", "default", "do",     "else",     "finally",    "fixed",  "for",   "foreach",
    "goto",     "if",      "in",     "lock",     "namespace",  "new",    "ref",   "return",
    "try",      "switch",  "yield",  "using",    "unchecked",  "unsafe", "while",
};

// Holds the built-in aliases and the framework names for them, such as int and Int32, along with
// words that declare a type, such as class and enum.
constexpr std::string_view types[] = {
    "bool",  "byte",  "char",   "class",     "struct", "decimal", "delegate", "double", "dynamic",
    "enum",  "float", "int",    "interface", "long",   "object",  "sbyte",    "short",  "string",
    "uint",  "ulong", "ushort", "var",       "void",   "Byte",    "Char",     "IntPtr", "Int16",
    "Int32", "Int64", "Single", "String",    "SByte",  "UInt16",  "UInt32",   "UInt64", "UIntPtr",
};

constexpr std::string_view attributes[] = {
    "abstract", "add",       "async",  "await",    "extern", "get",    "internal", "override", "partial",
    "private",  "protected", "public", "readonly", "remove", "sealed", "set",      "static",   "virtual",
};

// In C#, value is special only inside a setter, but nothing in this entry limits it to that place.
constexpr std::string_view variables[] = {
    "base",
    "this",
    "value",
};

constexpr std::string_view values[] = {
    "false",
    "null",
    "true",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords}, {Type, types}, {Attribute, attributes}, {Variable, variables}, {Value, values},
};

} // namespace

extern const Grammar csharp = {
    Language::CSharp, "C#", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

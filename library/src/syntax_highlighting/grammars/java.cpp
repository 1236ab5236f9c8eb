// The Java grammar.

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

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

constexpr std::string_view keywords[] = {
    "abstract",   "assert",    "break",      "case",      "catch",    "class",   "continue",     "default",
    "do",         "else",      "enum",       "extends",   "final",    "finally", "for",          "if",
    "implements", "import",    "instanceof", "interface", "native",   "new",     "package",      "private",
    "protected",  "public",    "return",     "static",    "strictfp", "switch",  "synchronized", "throw",
    "throws",     "transient", "try",        "volatile",  "while",
};

// The primitive types, together with String, void and var, which are not primitives but appear
// where a type is written.
constexpr std::string_view types[] = {
    "boolean", "byte", "char", "double", "float", "int", "long", "short", "String", "void", "var",
};

// The @ is part of the entry. JDK annotations such as @Override are mixed with those of JUnit,
// such as @Test and @BeforeClass. An annotation that is not listed, such as one defined by the
// user's project, has no entry to match.
constexpr std::string_view attributes[] = {
    "@After",     "@AfterClass", "@Before",    "@BeforeClass", "@Deprecated",       "@Documented",
    "@Inherited", "@Override",   "@Retention", "@SafeVarargs", "@SuppressWarnings", "@Target",
    "@Test",
};

constexpr std::string_view variables[] = {
    "super",
    "this",
};

// NaN is a constant of Float and Double, not a Java literal like the other three.
constexpr std::string_view values[] = {
    "false",
    "NaN",
    "null",
    "true",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords}, {Type, types}, {Attribute, attributes}, {Variable, variables}, {Value, values},
};

} // namespace

extern const Grammar java = {
    Language::Java, "Java", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

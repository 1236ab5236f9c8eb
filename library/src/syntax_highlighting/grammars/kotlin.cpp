// The Kotlin grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "\"\"\"", "\"\"\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// Operators with punctuation are entries of their own: as? is the safe cast beside as, and !in and
// !is are the negated forms of in and is. Many other words, such as data, open and inner, are
// modifiers only in certain positions and may serve as names elsewhere, as in val data = 1. The
// name it is the implicit parameter of a lambda and not a reserved word.
constexpr std::string_view keywords[] = {
    "!in",       "!is",      "abstract", "actual",   "annotation",  "as",        "as?",         "break",
    "by",        "catch",    "class",    "const",    "constructor", "continue",  "crossinline", "data",
    "delegate",  "do",       "dynamic",  "else",     "enum",        "expect",    "external",    "false",
    "field",     "final",    "finally",  "for",      "fun",         "get",       "if",          "import",
    "in",        "infix",    "init",     "inline",   "inner",       "interface", "internal",    "is",
    "it",        "lateinit", "noinline", "object",   "open",        "operator",  "out",         "override",
    "package",   "param",    "private",  "property", "protected",   "public",    "receiver",    "reified",
    "return",    "sealed",   "set",      "setparam", "suspend",     "tailrec",   "throw",       "try",
    "typealias", "val",      "var",      "vararg",   "when",        "where",     "while",
};

// Kotlin writes its basic types as classes with a capital letter, so Int and Boolean are here and
// no lower-case forms are needed. Each array type for a basic type, such as IntArray, is a name of
// its own and needs an entry beside Int and Array. The rest are mainly standard exceptions and a
// few helper classes such as Pair and Lazy.
constexpr std::string_view types[] = {
    "Annotation",
    "Any",
    "ArithmeticException",
    "Array",
    "ArrayIndexOutOfBoundsException",
    "AssertionError",
    "Boolean",
    "BooleanArray",
    "Byte",
    "ByteArray",
    "Char",
    "CharArray",
    "CharSequence",
    "ClassCastException",
    "Comparable",
    "Comparator",
    "ConcurrentModificationException",
    "DeprecationLevel",
    "Double",
    "DoubleArray",
    "Enum",
    "Error",
    "Exception",
    "Float",
    "FloatArray",
    "Function",
    "IllegalArgumentException",
    "IllegalCharacterConversionException",
    "IllegalStateException",
    "IndexOutOfBoundsException",
    "Int",
    "IntArray",
    "KotlinNullPointerException",
    "KotlinVersion",
    "Lazy",
    "LazyThreadSafetyMode",
    "Long",
    "LongArray",
    "NoSuchElementException",
    "Nothing",
    "NotImplementedError",
    "NoWhenBranchMatchedException",
    "NullPointerException",
    "Number",
    "NumberFormatException",
    "OutOfMemoryError",
    "Pair",
    "Result",
    "RuntimeException",
    "Short",
    "ShortArray",
    "String",
    "Synchronized",
    "Throwable",
    "Triple",
    "TypeCastException",
    "UByte",
    "UByteArray",
    "UInt",
    "UIntArray",
    "ULong",
    "ULongArray",
    "UninitializedPropertyAccessException",
    "Unit",
    "UnsupportedOperationException",
    "UShort",
    "UShortArray",
};

// Two sorts of entry share this list. Names such as @get, @field and @file are use-site targets,
// which come before a colon and an annotation, as in @get:Deprecated. Names such as @Target and
// @Retention are annotations in themselves. The bare words get and field are also keywords, so the
// @ is what separates the two uses.
constexpr std::string_view attributes[] = {
    "@delegate", "@field",      "@file",      "@get", "@MustBeDocumented", "@param",  "@property",
    "@receiver", "@Repeatable", "@Retention", "@set", "@setparam",         "@Target",
};

constexpr std::string_view variables[] = {
    "this",
    "super",
};

constexpr std::string_view values[] = {
    "null",
    "true",
};

// The same five kinds as in the Java and C# grammars.
constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords}, {Type, types}, {Attribute, attributes}, {Variable, variables}, {Value, values},
};

} // namespace

extern const Grammar kotlin = {
    Language::Kotlin, "Kotlin", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

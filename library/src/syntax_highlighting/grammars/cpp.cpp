// The C++ grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// The slots are the kind, the opener, the closer, an optional start condition and an optional
// escape rule. Only the single quote has a condition, since in C++ it can also stand between
// digits, as in 1'000'000, where no character literal begins.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", starts_c_char_literal, escaped_by_backslash},
    {Comment, "//", "\n"},
    {Comment, "/*", "*/"},
};

// C++ takes match_c_number, while C# and Java take match_number, so a change to one matcher does
// not reach the other languages.
constexpr PatternRule patterns[] = {
    {Number, match_c_number, number_lead_bytes},
};

// The literals true, false and nullptr are listed here and so get the Keyword kind, while the
// macro NULL gets Value.
constexpr std::string_view keywords[] = {
    "alignas",      "alignof",  "and",       "and_eq",   "asm",       "auto",
    "bitand",       "bitor",    "bool",      "break",    "case",      "catch",
    "char",         "char16_t", "char32_t",  "class",    "compl",     "const",
    "continue",     "decltype", "default",   "delete",   "do",        "double",
    "dynamic_cast", "else",     "enum",      "explicit", "export",    "extern",
    "false",        "float",    "for",       "friend",   "goto",      "if",
    "inline",       "int",      "long",      "mutable",  "namespace", "new",
    "noexcept",     "not",      "not_eq",    "nullptr",  "operator",  "or",
    "or_eq",        "private",  "protected", "public",   "register",  "reinterpret_cast",
    "return",       "short",    "signed",    "sizeof",   "static",    "static_assert",
    "static_cast",  "struct",   "switch",    "template", "this",      "thread_local",
    "throw",        "true",     "try",       "typedef",  "typeid",    "typename",
    "union",        "unsigned", "using",     "virtual",  "void",      "volatile",
    "wchar_t",      "while",    "xor",       "xor_eq",
};

// The same directives as c_preprocessor_directives in c_family.h, held as a separate copy: a
// directive added to one list has to be added to the other as well.
constexpr std::string_view attributes[] = {
    "#define", "#elif",   "#else",    "#endif", "#error",  "#if",
    "#ifdef",  "#ifndef", "#include", "#line",  "#pragma", "#undef",
};

// Limit macros from climits and cfloat, plus NULL.
constexpr std::string_view values[] = {
    "CHAR_MAX", "CHAR_MIN",  "FLT_MAX",   "FLT_MIN",   "SCHAR_MAX",  "SCHAR_MIN", "SHRT_MAX",
    "SHRT_MIN", "INT_MAX",   "INT_MIN",   "LLONG_MAX", "LLONG_MIN",  "LONG_MAX",  "LONG_MIN",
    "NULL",     "UCHAR_MAX", "USHRT_MAX", "ULONG_MAX", "ULLONG_MAX",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Attribute, attributes},
    {Value, values},
};

} // namespace

// A const object at namespace scope has internal linkage unless it is declared extern, and
// grammar_of needs its address from another source file.
extern const Grammar cpp = {
    Language::Cpp, "C++", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

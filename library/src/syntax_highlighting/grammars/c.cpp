// The C and C header grammars: one language, a header also taking the directives of Objective-C.

#include "syntax_highlighting/grammars/c_family.h"
#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// A quote or comment marker inside one of these regions has no effect until that region ends. The
// apostrophe alone needs a start condition, and the comments have no escape test, so a backslash
// does not keep them open. A line comment's item includes its line feed.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", starts_c_char_literal, escaped_by_backslash},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

// number_lead_bytes must cover every byte at which match_c_number can match; a number starting
// with any other byte would never be tried.
constexpr PatternRule patterns[] = {
    {Number, match_c_number, number_lead_bytes},
};

constexpr std::string_view keywords[] = {
    "auto",   "break",  "case",   "const",   "continue", "default",  "do",       "else",   "enum",
    "extern", "for",    "goto",   "if",      "inline",   "register", "restrict", "return", "sizeof",
    "static", "struct", "switch", "typedef", "union",    "volatile", "while",
};

// Built-in type words such as "int" and "unsigned" belong here and not in keywords: a word in both
// lists would be coloured as a keyword.
constexpr std::string_view types[] = {
    "bool",    "byte",      "char",     "clock_t",   "char16_t", "char32_t",     "div_t",    "double",
    "fenv_t",  "fexcept_t", "float",    "fpos_t",    "int",      "int16_t",      "int32_t",  "int64_t",
    "int8_t",  "ldiv_t",    "long",     "mbstate_t", "short",    "sig_atomic_t", "signed",   "size_t",
    "time_t",  "tm",        "uint16_t", "uint32_t",  "uint64_t", "uint8_t",      "unsigned", "void",
    "wchar_t", "wctrans_t", "wctype_t", "wint_t",
};

constexpr std::string_view values[] = {
    "false",     "true",     "CHAR_MAX", "CHAR_MIN",  "FLT_MAX",   "FLT_MIN",   "SCHAR_MAX",
    "SCHAR_MIN", "SHRT_MAX", "SHRT_MIN", "INT_MAX",   "INT_MIN",   "LLONG_MAX", "LLONG_MIN",
    "LONG_MAX",  "LONG_MIN", "NULL",     "UCHAR_MAX", "USHRT_MAX", "ULONG_MAX", "ULLONG_MAX",
};

// The order matters for a word found in several groups, since the earliest group decides its kind.
constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Type, types},
    {Attribute, c_preprocessor_directives},
    {Value, values},
};

// Repeats the groups above and adds the Objective-C directives. The word lists are shared, so a
// new word reaches both grammars, but a new group must be added to both arrays.
constexpr KeywordGroup header_keyword_groups[] = {
    {Keyword, keywords},
    {Type, types},
    {Attribute, c_preprocessor_directives},
    {Attribute, objective_c_directives},
    {Value, values},
};

} // namespace

// A const object at namespace scope has internal linkage by default; extern makes it visible to
// other translation units. The spans refer to the constant arrays above, which live as long as the
// program.
extern const Grammar c = {
    Language::C, "C", regions, patterns, keyword_groups,
};

// Regions and patterns are the same arrays as for C, so a change to them affects both grammars.
extern const Grammar c_header = {
    Language::CHeader, "C header", regions, patterns, header_keyword_groups,
};

} // namespace syntax_highlighting::grammars

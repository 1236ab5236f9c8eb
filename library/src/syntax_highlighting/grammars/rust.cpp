// The Rust grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// Raw strings carry no escape test because a backslash is an ordinary byte in them: r"C:\" ends at
// the quote after the backslash, which escaped_by_backslash would call escaped. The single-quote
// rule needs its start condition, or the lifetime in &'a str would open a string.
constexpr RegionRule regions[] = {
    {String, "r#", "#"},
    {String, "r\"", "\""},
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", starts_rust_char_literal, escaped_by_backslash},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

// Type suffixes are covered when their letters are in the set match_number accepts: 5u8 and 5i32
// match whole. In 1usize the scan stops at the s, a letter, and nothing is matched.
constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

constexpr std::string_view keywords[] = {
    "as",   "box",    "break",  "continue", "crate", "else", "enum",   "extern", "fn",    "for",  "if",
    "impl", "in",     "let",    "loop",     "match", "mod",  "move",   "mut",    "priv",  "proc", "pub",
    "ref",  "return", "static", "struct",   "trait", "type", "unsafe", "use",    "while",
};

constexpr std::string_view types[] = {
    "bool",       "i8",      "i16",      "i32",     "i64",         "i128",     "isize",      "u8",
    "u16",        "u32",     "u64",      "u128",    "usize",       "str",      "Arc",        "AsRef",
    "Box",        "Clone",   "Copy",     "Cow",     "CStr",        "Default",  "Debug",      "Error",
    "Eq",         "Fn",      "From",     "Hash",    "Into",        "Option",   "Ord",        "PartialEq",
    "PartialOrd", "Path",    "PathBuf",  "Range",   "Result",      "Rc",       "Self",       "String",
    "Vec",        "c_char",  "c_double", "c_float", "c_int",       "c_long",   "c_longlong", "c_schar",
    "c_short",    "c_uchar", "c_uint",   "c_ulong", "c_ulonglong", "c_ushort", "size_t",
};

// Macro names include the exclamation mark, so the mark is coloured with the name.
constexpr std::string_view commands[] = {
    "assert!",    "assert_eq!", "as_bytes",     "as_mut",    "as_ref",    "as_str",
    "collect",    "default",    "format!",      "from_utf8", "into",      "into_iter",
    "iter",       "len",        "macro_rules!", "map",       "map_err",   "ok_or",
    "ok_or_else", "pop",        "println!",     "push",      "skip",      "take",
    "take_until", "take_while", "to_owned",     "unwrap",    "unwrap_or", "unwrap_or_else",
    "vec!",       "write!",     "writeln!",     "Err",       "Ok",
};

// An attribute is one literal with its brackets and argument: #[repr(C)] is found, #[repr(u8)] is
// not covered by that entry.
constexpr std::string_view attributes[] = {
    "#[inline]",
    "#[repr(C)]",
    "#[test]",
    "const",
};

// self and Self differ in case and in kind: the lower-case one is here, the other among the types.
constexpr std::string_view variables[] = {
    "self",
    "std",
    "super",
};

constexpr std::string_view values[] = {
    "false",
    "true",
    "None",
    "Some",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},     {Type, types},         {Command, commands},
    {Attribute, attributes}, {Variable, variables}, {Value, values},
};

} // namespace

// compiled() uses the language value as the index of its cache slot, so no two grammars may carry
// the same one.
extern const Grammar rust = {
    Language::Rust, "Rust", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

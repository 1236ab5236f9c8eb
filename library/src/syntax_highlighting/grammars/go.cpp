// The Go grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// A raw string in backquotes has no escape rule because Go treats a backslash in it as plain text:
// `C:\` ends at its second backquote. Rune literals in single quotes get the String kind.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "`", "`"},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// The 25 reserved words of Go. Predeclared names, which a program may redefine, go into the lists
// below instead.
constexpr std::string_view keywords[] = {
    "break", "case",   "chan",   "const",  "continue", "default", "defer",     "else", "fallthrough",
    "for",   "func",   "go",     "goto",   "if",       "import",  "interface", "map",  "package",
    "range", "return", "select", "struct", "switch",   "type",    "var",
};

constexpr std::string_view types[] = {
    "bool",  "byte", "complex128", "complex64", "error", "float32", "float64", "int",    "int16", "int32",
    "int64", "int8", "rune",       "string",    "uint",  "uint16",  "uint32",  "uint64", "uint8", "uintptr",
};

// Built-in functions. Here complex is the function that builds a value, while the types complex64
// and complex128 are in the list above.
constexpr std::string_view commands[] = {
    "append", "cap", "close", "complex", "copy",    "delete", "imag",    "len",
    "make",   "new", "panic", "print",   "println", "real",   "recover",
};

constexpr std::string_view variables[] = {
    "base",
    "this",
    "value",
};

// The name iota is a predeclared constant that counts within a const block, so it is listed with
// the literals.
constexpr std::string_view values[] = {
    "false",
    "iota",
    "nil",
    "true",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords}, {Type, types}, {Command, commands}, {Variable, variables}, {Value, values},
};

} // namespace

extern const Grammar go = {
    Language::Go, "Go", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

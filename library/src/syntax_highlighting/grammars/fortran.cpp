// The Fortran grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// Directives that begin with an exclamation mark, such as !$omp parallel, match the comment opener
// too and are coloured as Comment.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "!", "\n"},
};

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// Entries are not all plain identifiers: .AND. has a dot at both ends and do concurrent contains a
// space, so code that reads the list cannot assume letters alone. Block endings appear in joined
// form, such as endif, because that is one word; the spaced form end if is covered by the separate
// entries end and if.
constexpr std::string_view keywords[] = {
    ".AND.",
    ".EQ.",
    ".GE.",
    ".GT.",
    ".LE.",
    ".LT.",
    ".NE.",
    ".OR.",
    "abstract",
    "allocatable",
    "allocate",
    "assign",
    "associate",
    "asynchronous",
    "backspace",
    "bind",
    "block",
    "call",
    "case",
    "class",
    "close",
    "codimension",
    "common",
    "complex",
    "contains",
    "contiguous",
    "continue",
    "critical",
    "cycle",
    "data",
    "deallocate",
    "deferred",
    "dimension",
    "do",
    "do concurrent",
    "elemental",
    "else",
    "elsewhere",
    "end",
    "endfile",
    "endfor",
    "endif",
    "entry",
    "enum",
    "enumerator",
    "equivalence",
    "error",
    "exit",
    "extends",
    "external",
    "final",
    "flush",
    "for",
    "forall",
    "format",
    "function",
    "generic",
    "goto",
    "if",
    "implicit",
    "import",
    "impure",
    "include",
    "inquire",
    "integer",
    "intent",
    "interface",
    "intrinsic",
    "lock",
    "module",
    "namelist",
    "non_overridable",
    "nopass",
    "nullify",
    "only",
    "open",
    "operator",
    "optional",
    "parameter",
    "pass",
    "pause",
    "pointer",
    "print",
    "private",
    "procedure",
    "program",
    "protected",
    "public",
    "pure",
    "read",
    "real",
    "recursive",
    "result",
    "return",
    "rewind",
    "rewrite",
    "save",
    "select",
    "sequence",
    "stop",
    "submodule",
    "subroutine",
    "target",
    "then",
    "unlock",
    "use",
    "value",
    "volatile",
    "wait",
    "where",
    "while",
    "write",
};

constexpr std::string_view values[] = {
    "false",
    "true",
};

// With only two groups, type names such as integer, real and complex share the Keyword kind with
// statements such as call and return. Giving them a colour of their own takes a separate list and
// a row here.
constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Value, values},
};

} // namespace

// The initialisers go by position: language, display name, regions, patterns, keyword groups.
extern const Grammar fortran = {
    Language::Fortran, "Fortran", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

// The Makefile grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// Not only strings and comments can be regions: the last row colours a whole reference, such as
// $(CC), as Variable. Function calls such as $(wildcard *.c) have the same form and get the same
// kind.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {Comment, "#", "\n"},
    {Variable, "$(", ")"},
};

// The words do, done, for and while belong to the shell code in recipes, not to make.
constexpr std::string_view keywords[] = {
    "do",     "done",  "else",    "endif",    "export",   "for",   "ifdef", "ifeq",
    "ifndeq", "ifneq", "include", "override", "unexport", "vpath", "while",
};

// Automatic variables have no parentheses, so the region above does not cover them.
constexpr std::string_view variables[] = {
    "$%", "$*", "$+", "$<", "$?", "$@", "$^",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Variable, variables},
};

} // namespace

extern const Grammar makefile = {
    Language::Makefile, "Makefile", regions, {}, keyword_groups,
};

} // namespace syntax_highlighting::grammars

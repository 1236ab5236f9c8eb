// The YAML grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// Double-quoted YAML strings know backslash escapes, hence the escape test: "a\"b" closes at the
// third quote.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {Comment, "#", "\n"},
};

constexpr std::string_view types[] = {
    "!",      "!!",      "!!binary", "!!bool", "!!float", "!!int",       "!!map",   "!!merge", "!!null",
    "!!omap", "!!pairs", "!!seq",    "!!set",  "!!str",   "!!timestamp", "!!value", "!!yaml",
};

constexpr std::string_view commands[] = {
    "%TAG",
};

constexpr std::string_view values[] = {
    "~",
};

// The 17 types take indices 0 to 16, %TAG becomes 17 and ~ becomes 18; compile() keeps one kind
// per index in that order.
constexpr KeywordGroup keyword_groups[] = {
    {Type, types},
    {Command, commands},
    {Value, values},
};

} // namespace

extern const Grammar yaml = {
    Language::Yaml, "YAML", regions, {}, keyword_groups,
};

} // namespace syntax_highlighting::grammars

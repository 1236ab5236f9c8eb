// The 4D grammar.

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

// French words such as debut, boucle and Jusque stand beside the English ones. Some entries are
// two words joined by a space, such as for each and fin de, and several words are entered in two
// letter cases, such as If and if.
constexpr std::string_view keywords[] = {
    "var",      "begin",  "debut", "fin",   "Case",        "case",  "Function", "for each",
    "For each", "new",    "Is",    "is",    "if",          "If",    "end",      "End",
    "of",       "Else",   "else",  "while", "repeat",      "Until", "repeter",  "Jusque",
    "boucle",   "fin de", "Class", "class", "constructor",
};

constexpr std::string_view types[] = {
    "Integer", "Object", "Boolean", "Text", "Collection", "Variant", "Time",
};

constexpr std::string_view attributes[] = {
    "#DECLARE",
};

constexpr std::string_view variables[] = {
    "This",
};

constexpr std::string_view values[] = {
    "False", "false", "Null", "True", "true",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords}, {Type, types}, {Attribute, attributes}, {Variable, variables}, {Value, values},
};

} // namespace

// The empty braces fill the patterns slot, so this grammar has no Number rule and digits get no
// colour from it. The slot cannot be dropped, because keyword_groups would then take its position.
extern const Grammar four_d = {
    Language::FourD, "4D", regions, {}, keyword_groups,
};

} // namespace syntax_highlighting::grammars

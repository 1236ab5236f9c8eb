// The JSON grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// JSON defines these three literals in lower case only.
constexpr std::string_view values[] = {
    "false",
    "null",
    "true",
};

constexpr KeywordGroup keyword_groups[] = {
    {Value, values},
};

} // namespace

// The regions slot is empty, so quoted keys and text get no String colour from this grammar.
extern const Grammar json = {
    Language::Json, "JSON", {}, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

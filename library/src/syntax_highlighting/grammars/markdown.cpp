// The Markdown grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// Headings need at_line_start, or the # in a sentence about C# would colour the rest of its line.
// Deeper levels such as ## begin with the same character.
constexpr RegionRule regions[] = {
    {String, "```", "```"},
    {String, "`", "`"},
    {Comment, "<!--", "-->"},
    {Keyword, "#", "\n", at_line_start},
};

// Bold and italic borrow the Command and Variable kinds.
constexpr PatternRule patterns[] = {
    {Command, match_md_bold, md_emphasis_lead_bytes},
    {Variable, match_md_italic, md_emphasis_lead_bytes},
};

} // namespace

extern const Grammar markdown = {
    Language::Markdown, "Markdown", regions, patterns, {},
};

} // namespace syntax_highlighting::grammars

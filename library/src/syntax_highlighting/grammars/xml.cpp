// The XML grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// The string rule has no escape test: a backslash means nothing special in XML, so "C:\" ends at
// its second quote.
constexpr RegionRule regions[] = {
    {String, "\"", "\""},
    {Comment, "<!--", "-->"},
};

// On <!-- the matcher also returns a span, {1, 4}. The Comment region overlaps it and wins the
// merge.
constexpr PatternRule patterns[] = {
    {Command, match_xml_tag_name, xml_tag_lead_bytes},
};

constexpr std::string_view values[] = {
    "false",
    "null",
    "true",
};

constexpr KeywordGroup keyword_groups[] = {
    {Value, values},
};

} // namespace

extern const Grammar xml = {
    Language::Xml, "XML", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

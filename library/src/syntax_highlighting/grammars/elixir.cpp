// The Elixir grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// Documentation counts as Comment although Elixir writes it as a string. Its openers begin at the
// @ and include the attribute name and exactly one space, so the quotes that follow belong to the
// comment. For example, @moduledoc "Parses input." is a Comment up to the end of the line. The ~S
// form has its own row because the sigil stands between the space and the quotes.
constexpr RegionRule regions[] = {
    {String, "\"\"\"", "\"\"\""},
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "@moduledoc \"\"\"", "\"\"\""},
    {Comment, "@moduledoc \"", "\n"},
    {Comment, "@doc \"\"\"", "\"\"\""},
    {Comment, "@doc ~S\"\"\"", "\"\"\""},
    {Comment, "#", "\n"},
};

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

constexpr std::string_view keywords[] = {
    "after",        "alias",
    "and",          "bc",
    "catch",        "case",
    "cond",         "div",
    "defmodule",    "defp?",
    "defprotocol",  "defimpl",
    "defrecord",    "defstruct",
    "defmacrop?",   "defdelegate",
    "defcallback",  "defmacrocallback",
    "defexception", "defoverridable",
    "do",           "doc",
    "def",          "defp",
    "end",          "else",
    "exit",         "fn",
    "for",          "if",
    "in",           "import",
    "lc",           "not",
    "or",           "quote",
    "raise",        "reraise",
    "receive",      "rem",
    "require",      "rescue",
    "super",        "throw",
    "try",          "unless",
    "unquote",      "use",
    "when",
};

// These are standard modules. The string Keyword names the Elixir module for keyword lists and has
// no link to the highlight kind Keyword.
constexpr std::string_view types[] = {
    "Access", "Date", "Enum",   "Exception", "Float",  "Integer", "Keyword",
    "List",   "Map",  "MapSet", "String",    "Stream", "Tuple",
};

// Macros of the ExUnit test framework, which get a kind apart from the language's own words.
constexpr std::string_view attributes[] = {
    "assert",
    "test",
};

constexpr std::string_view values[] = {
    "true",
    "false",
    "nil",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Type, types},
    {Attribute, attributes},
    {Value, values},
};

} // namespace

extern const Grammar elixir = {
    Language::Elixir, "Elixir", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars

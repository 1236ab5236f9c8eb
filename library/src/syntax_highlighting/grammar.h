#pragma once

// The form of a highlighting grammar: region rules, keywords by kind and pattern matchers, all constant
// data built into the library, and the items that the passes produce.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace syntax_highlighting {

// One byte on the C side; the application's theme has one colour per kind, in this order.
enum class HighlightKind : uint8_t {
    Comment = 0,
    String = 1,
    Keyword = 2,
    Type = 3,
    Command = 4,
    Attribute = 5,
    Variable = 6,
    Value = 7,
    Number = 8,
};

// A coloured piece of the text: byte offsets, end exclusive.
struct HighlightItem {
    size_t start;
    size_t end;
    HighlightKind kind;

    friend bool operator==(const HighlightItem&, const HighlightItem&) = default;
};

// Byte offsets of a part of the text to highlight, end exclusive.
struct ByteRange {
    size_t start;
    size_t end;
};

// What a pattern matcher found: byte offsets into the searched range, end exclusive.
struct MatchSpan {
    size_t start;
    size_t end;
};

// Given the searched range and the position of a start marker in it: does a region really start there?
using StartCondition = bool (*)(std::string_view range, size_t position);

// Given the current region segment and the position of an end-marker occurrence in it: is it escaped?
using EscapeTest = bool (*)(std::string_view segment, size_t position);

// Given the searched range and a position: the span of a match there, if any.
using PatternMatcher = std::optional<MatchSpan> (*)(std::string_view range, size_t position);

struct RegionRule {
    HighlightKind kind;
    std::string_view start;
    std::string_view end;
    StartCondition condition = nullptr;
    EscapeTest escape = nullptr;
};

struct PatternRule {
    HighlightKind kind;
    PatternMatcher matcher;
    // The bytes that the matcher can match at (the byte at the position given to it), so that the pass
    // calls it only there; empty means any byte.
    std::string_view lead_bytes = {};
};

// Words of one kind. A word listed under two kinds takes the kind of the group that comes first.
struct KeywordGroup {
    HighlightKind kind;
    std::span<const std::string_view> words;
};

enum class Language {
    C,
    CHeader,
    Cpp,
    ObjectiveC,
    CSharp,
    Java,
    Kotlin,
    Swift,
    Go,
    Rust,
    JavaScript,
    Dart,
    Php,
    XBase,
    FourD,
    Python,
    Ruby,
    Perl,
    Lua,
    Elixir,
    Erlang,
    Haskell,
    Fortran,
    Shell,
    PowerShell,
    Sql,
    Css,
    Tex,
    Markdown,
    Yaml,
    Json,
    Xml,
    Makefile,
};

inline constexpr size_t language_count = static_cast<size_t>(Language::Makefile) + 1;

struct Grammar {
    Language language;
    std::string_view name;
    // In a fixed order: between equal start markers the earlier rule wins.
    std::span<const RegionRule> regions;
    // Tried in this order at every position.
    std::span<const PatternRule> patterns;
    std::span<const KeywordGroup> keywords;
};

} // namespace syntax_highlighting

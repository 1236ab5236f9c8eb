/*
 * Finds the language for a file name and colours text in a given language. highlight() fetches the
 * grammar, gets its automata from compiled(), and runs three searches over the same text and
 * ranges: regions, keywords and patterns. merge_items then folds the three lists into one without
 * overlaps. The shared mutable state is the slot table inside compiled(), which is filled under a
 * once_flag per language.
 */
#include "syntax_highlighting/syntax_highlighting.h"

#include <array>
#include <mutex>
#include <string>
#include <utility>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "aho_corasick.h"
#include "syntax_highlighting/find_fuzzy_keywords.h"
#include "syntax_highlighting/find_keywords.h"
#include "syntax_highlighting/find_ranges.h"
#include "syntax_highlighting/grammars/grammars.h"
#include "utils.h"

namespace syntax_highlighting {

namespace {

struct NamedLanguage {
    std::string_view name;
    Language language;
};

// Names whose extension is missing from the table below, or that have none. They are compared with
// case intact, so both spellings of Makefile are listed.
constexpr NamedLanguage file_names[] = {
    {"Makefile", Language::Makefile},     {"makefile", Language::Makefile},
    {"App.Config", Language::Xml},        {"app.config", Language::Xml},
    {"app.manifest", Language::Xml},      {"packages.config", Language::Xml},
    {"Package.resolved", Language::Json},
};

// Keys must be lower case and without the dot, because language_for_file lowers the extension
// before it looks here.
constexpr NamedLanguage extensions[] = {
    {"c", Language::C},
    {"h", Language::CHeader},
    {"cpp", Language::Cpp},
    {"hpp", Language::Cpp},
    {"m", Language::ObjectiveC},
    {"mm", Language::ObjectiveC},
    {"objc", Language::ObjectiveC},
    {"cs", Language::CSharp},
    {"cake", Language::CSharp},
    {"java", Language::Java},
    {"kt", Language::Kotlin},
    {"kts", Language::Kotlin},
    {"swift", Language::Swift},
    {"go", Language::Go},
    {"rs", Language::Rust},
    {"js", Language::JavaScript},
    {"jsx", Language::JavaScript},
    {"mjs", Language::JavaScript},
    {"ts", Language::JavaScript},
    {"tsx", Language::JavaScript},
    {"vue", Language::JavaScript},
    {"dart", Language::Dart},
    {"php", Language::Php},
    {"prg", Language::XBase},
    {"4dm", Language::FourD},
    {"py", Language::Python},
    {"rb", Language::Ruby},
    {"pl", Language::Perl},
    {"pm", Language::Perl},
    {"lua", Language::Lua},
    {"ex", Language::Elixir},
    {"exs", Language::Elixir},
    {"erl", Language::Erlang},
    {"hrl", Language::Erlang},
    {"hs", Language::Haskell},
    {"lhs", Language::Haskell},
    {"f", Language::Fortran},
    {"for", Language::Fortran},
    {"f90", Language::Fortran},
    {"f95", Language::Fortran},
    {"f03", Language::Fortran},
    {"f08", Language::Fortran},
    {"cuf", Language::Fortran},
    {"fypp", Language::Fortran},
    {"sh", Language::Shell},
    {"command", Language::Shell},
    {"ps1", Language::PowerShell},
    {"sql", Language::Sql},
    {"mysql", Language::Sql},
    {"pgsql", Language::Sql},
    {"css", Language::Css},
    {"scss", Language::Css},
    {"tex", Language::Tex},
    {"dtx", Language::Tex},
    {"md", Language::Markdown},
    {"markdown", Language::Markdown},
    {"yml", Language::Yaml},
    {"yaml", Language::Yaml},
    {"json", Language::Json},
    {"ipynb", Language::Json},
    {"workbook", Language::Json},
    {"xcstrings", Language::Json},
    {"xcscmblueprint", Language::Json},
    {"xml", Language::Xml},
    {"xib", Language::Xml},
    {"xsd", Language::Xml},
    {"xsl", Language::Xml},
    {"xslt", Language::Xml},
    {"xaml", Language::Xml},
    {"xproj", Language::Xml},
    {"plist", Language::Xml},
    {"csproj", Language::Xml},
    {"fsproj", Language::Xml},
    {"nuspec", Language::Xml},
    {"shproj", Language::Xml},
    {"ruleset", Language::Xml},
    {"sqlproj", Language::Xml},
    {"storyboard", Language::Xml},
    {"entitlements", Language::Xml},
    {"xcworkspacedata", Language::Xml},
};

// The comparison is exact and the first equal entry wins.
std::optional<Language> find_language(std::span<const NamedLanguage> table, std::string_view name) {
    for (const NamedLanguage& entry : table) {
        if (entry.name == name)
            return entry.language;
    }
    return std::nullopt;
}

// The part after the last dot; none for a name without a dot, for a name whose only dot leads it
// (".gitignore") and for "..".
std::optional<std::string_view> extension_of(std::string_view file_name) {
    // The last dot of ".." is at offset 1, so the dot == 0 test below would not catch it.
    if (file_name == "..")
        return std::nullopt;
    const size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    // "a.tar.gz" gives "gz". A name ending in a dot gives an empty extension, which matches no
    // table entry.
    return file_name.substr(dot + 1);
}

std::string lower_case(std::string_view text) {
    std::string lowered;
    bool ascii = true;
    // Where char is signed, bytes from 0x80 up are negative and would pass as ASCII without the
    // cast.
    for (const char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return utils::ascii_lowered(text);
    // The root locale keeps the result independent of the user's language settings.
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(lowered);
    return lowered;
}

// The two automata of a grammar. Building them costs more than highlighting a screenful, so each is built
// once per process on first use and then only read.
struct CompiledGrammar {
    AhoCorasick start_markers;
    AhoCorasick keywords;
    // Runs parallel to the words given to the keywords automaton: entry i is the kind of word i.
    std::vector<HighlightKind> keyword_kinds;
};

// Markers are added in the order of grammar.regions, so marker i belongs to rule i. If either
// automaton fails to build, the error goes back with a note on which one it was.
Result<CompiledGrammar> compile(const Grammar& grammar) {
    std::vector<std::string_view> markers;
    markers.reserve(grammar.regions.size());
    for (const RegionRule& rule : grammar.regions)
        markers.push_back(rule.start);
    BT_ASSIGN_OR_RETURN(AhoCorasick start_markers,
                        add_context(AhoCorasick::build(markers), std::string("find range matches")));

    std::vector<std::string_view> words;
    std::vector<HighlightKind> kinds;
    for (const KeywordGroup& group : grammar.keywords) {
        for (const std::string_view word : group.words) {
            words.push_back(word);
            kinds.push_back(group.kind);
        }
    }
    // The automaton reports the lowest index among equal words: a word listed twice takes its first kind.
    BT_ASSIGN_OR_RETURN(AhoCorasick keywords,
                        add_context(AhoCorasick::build(words), std::string("find keyword matches")));
    return CompiledGrammar{std::move(start_markers), std::move(keywords), std::move(kinds)};
}

// The language value must be below language_count, as it indexes the array unchecked. The returned
// pointer stays valid because the slots are static and never refilled.
Result<const CompiledGrammar*> compiled(const Grammar& grammar) {
    struct Slot {
        std::once_flag once;
        std::optional<Result<CompiledGrammar>> result;
    };
    static std::array<Slot, language_count> slots;
    Slot& slot = slots[static_cast<size_t>(grammar.language)];
    // Concurrent first callers wait here until one has finished. An error from compile() is stored
    // like a success, so later calls get the same error and do not build again.
    std::call_once(slot.once, [&] { slot.result.emplace(compile(grammar)); });
    if (!*slot.result)
        return std::unexpected(slot.result->error());
    return &slot.result->value();
}

} // namespace

std::optional<Language> language_for_file(std::string_view file_type) {
    const size_t slash = file_type.rfind('/');
    const std::string_view file_name =
        slash == std::string_view::npos ? file_type : file_type.substr(slash + 1);
    // Full names come first. For "src/app.config" the path is cut to "app.config", which is found
    // here as Xml; its extension alone would give nothing.
    if (const std::optional<Language> language = find_language(file_names, file_name))
        return language;
    const std::optional<std::string_view> extension = extension_of(file_name);
    if (!extension)
        return std::nullopt;
    return find_language(extensions, lower_case(*extension));
}

// Both lists must be sorted by position and free of overlaps within themselves. An item of others
// that overlaps a winner is dropped whole, not trimmed. Winners {4, 8} with others {0, 3}, {5, 6},
// {7, 10} give {0, 3}, {4, 8}.
std::vector<HighlightItem> merge_items(const std::vector<HighlightItem>& winners,
                                       const std::vector<HighlightItem>& others) {
    std::vector<HighlightItem> merged;
    merged.reserve(winners.size() + others.size());
    size_t w = 0;
    size_t o = 0;
    while (w < winners.size() && o < others.size()) {
        const HighlightItem& winner = winners[w];
        const HighlightItem& other = others[o];
        // Ends are exclusive, so <= keeps items that merely touch, such as {0, 3} and {3, 5}.
        if (other.end <= winner.start) {
            merged.push_back(other);
            ++o;
        } else if (winner.end <= other.start) {
            merged.push_back(winner);
            ++w;
        } else {
            // Only o moves on: the same winner may overlap the next item too.
            ++o;
        }
    }
    // The loop stops once one list is used up, so at most one of these two inserts adds anything.
    merged.insert(merged.end(), winners.begin() + static_cast<ptrdiff_t>(w), winners.end());
    merged.insert(merged.end(), others.begin() + static_cast<ptrdiff_t>(o), others.end());
    return merged;
}

Result<std::vector<HighlightItem>> highlight(Language language, std::string_view text,
                                             std::span<const ByteRange> ranges) {
    const Grammar& grammar = grammars::grammar_of(language);
    BT_ASSIGN_OR_RETURN(const CompiledGrammar* automata, compiled(grammar));
    const std::vector<HighlightItem> regions =
        find_ranges(grammar.regions, automata->start_markers, text, ranges);
    const std::vector<HighlightItem> keywords =
        find_keywords(automata->keywords, automata->keyword_kinds, text, ranges);
    const std::vector<HighlightItem> patterns = find_fuzzy_keywords(grammar.patterns, text, ranges);
    // The nesting sets the priority: regions beat keywords, and both beat patterns. In the string
    // "return 5" the keyword and the number are dropped and only the String item remains.
    return merge_items(merge_items(regions, keywords), patterns);
}

} // namespace syntax_highlighting

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "aho_corasick.h"

namespace {

struct Found {
    uint32_t pattern;
    size_t start;
    size_t end;
    friend bool operator==(const Found&, const Found&) = default;
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << "{pattern " << found.pattern << ", " << found.start << ".." << found.end << "}";
}

std::vector<Found> all_matches(const AhoCorasick& automaton, std::string_view haystack) {
    std::vector<Found> found;
    automaton.for_each_match(haystack, [&](const AhoCorasick::Match& match) {
        found.push_back({match.pattern, match.start, match.end});
    });
    return found;
}

AhoCorasick build(const std::vector<std::string_view>& patterns, AhoCorasick::Options options = {}) {
    Result<AhoCorasick> automaton = AhoCorasick::build(patterns, options);
    if (!automaton)
        ADD_FAILURE() << automaton.error().to_string();
    return std::move(automaton).value();
}

TEST(AhoCorasick, LeftmostLongestNonOverlappingMatches) {
    struct Case {
        std::vector<std::string_view> patterns;
        std::string_view haystack;
        std::vector<Found> expected;
    };
    const Case cases[] = {
        // A longer pattern that starts first wins over one that ends first.
        {{"bc", "abcd"}, "abcd", {{1, 0, 4}}},
        // It must complete: when it does not, the shorter inner pattern is found.
        {{"bc", "abcd"}, "abcx", {{0, 1, 3}}},
        // Of the patterns at the leftmost start, the longest.
        {{"a", "ab", "abc"}, "abcd", {{2, 0, 3}}},
        {{"abc", "ab", "a"}, "abxa", {{1, 0, 2}, {2, 3, 4}}},
        // Identical patterns: the first index.
        {{"x", "x"}, "axb", {{0, 1, 2}}},
        // Each search resumes after the previous match.
        {{"aa"}, "aaaaa", {{0, 0, 2}, {0, 2, 4}}},
        {{"he", "she", "his", "hers"}, "ushers", {{1, 1, 4}}},
        {{"for", "foreach"}, "foreac foreach", {{0, 0, 3}, {1, 7, 14}}},
        // Bytes beyond ASCII are plain bytes.
        {{"\xC3\xA9t\xC3\xA9"}, "l'\xC3\xA9t\xC3\xA9", {{0, 2, 7}}},
        {{"abc"}, "", {}},
        {{}, "anything", {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(all_matches(build(test.patterns), test.haystack), test.expected) << test.haystack;
}

TEST(AhoCorasick, FindStartsAtTheGivenOffset) {
    const AhoCorasick automaton = build({"ab"});
    const auto match = automaton.find("ab ab", 1);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->start, 3u);
    EXPECT_FALSE(automaton.find("ab ab", 4));
}

TEST(AhoCorasick, AsciiCaseInsensitiveFoldsOnlyAsciiLetters) {
    const AhoCorasick folding = build({"Hello", "\xC3\xA9"}, {.ascii_case_insensitive = true});
    EXPECT_EQ(all_matches(folding, "say hELLO"), (std::vector<Found>{{0, 4, 9}}));
    EXPECT_TRUE(folding.is_match("HELLO"));
    EXPECT_FALSE(folding.is_match("\xC3\x89")) << "capital e-acute is not folded";
    const AhoCorasick exact = build({"Hello"});
    EXPECT_FALSE(exact.is_match("hello"));
    EXPECT_TRUE(exact.is_match("xHellox"));
}

TEST(AhoCorasick, RejectsAnEmptyPattern) {
    const std::vector<std::string_view> patterns = {"a", ""};
    const Result<AhoCorasick> automaton = AhoCorasick::build(patterns);
    ASSERT_FALSE(automaton);
    EXPECT_EQ(automaton.error().to_string(), "empty pattern at index 1");
}

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The leftmost-longest match found by trying every start and every pattern (ASCII letters folded when
// folded).
std::optional<Found> naive_find(const std::vector<std::string>& patterns, std::string_view haystack,
                                size_t from, bool folded = false) {
    const std::string folded_haystack = folded ? ascii_lowered(haystack) : std::string(haystack);
    for (size_t start = from; start < haystack.size(); ++start) {
        std::optional<Found> best;
        for (size_t index = 0; index < patterns.size(); ++index) {
            const std::string pattern = folded ? ascii_lowered(patterns[index]) : patterns[index];
            if (std::string_view(folded_haystack).substr(start).starts_with(pattern) &&
                (!best || patterns[index].size() > best->end - best->start))
                best = Found{static_cast<uint32_t>(index), start, start + patterns[index].size()};
        }
        if (best)
            return best;
    }
    return std::nullopt;
}

// Exact and folded, one pattern (whose first byte the scan looks for many bytes at a time) or several, in
// haystacks longer than that scan's stride.
TEST(AhoCorasick, AgreesWithANaiveSearchOnRandomInputs) {
    std::mt19937 random(20240611);
    const auto random_string = [&](size_t min_length, size_t max_length, bool mixed_case) {
        std::string text(std::uniform_int_distribution<size_t>(min_length, max_length)(random), ' ');
        for (char& c : text)
            c = static_cast<char>((mixed_case && random() % 2 ? 'A' : 'a') +
                                  std::uniform_int_distribution<int>(0, 2)(random));
        return text;
    };
    for (int round = 0; round < 600; ++round) {
        const bool folded = round % 2 == 1;
        std::vector<std::string> patterns(
            round % 4 < 2 ? 1 : std::uniform_int_distribution<size_t>(2, 8)(random));
        for (std::string& pattern : patterns)
            pattern = random_string(1, 5, folded);
        const std::vector<std::string_view> views(patterns.begin(), patterns.end());
        const AhoCorasick automaton = build(views, {.ascii_case_insensitive = folded});
        const std::string haystack = random_string(0, 80, true);
        std::vector<Found> expected;
        size_t from = 0;
        while (const auto found = naive_find(patterns, haystack, from, folded)) {
            expected.push_back(*found);
            from = found->end;
        }
        ASSERT_EQ(all_matches(automaton, haystack), expected)
            << "haystack " << haystack << ", round " << round;
        EXPECT_EQ(automaton.is_match(haystack), !expected.empty())
            << "haystack " << haystack << ", round " << round;
    }
}

} // namespace

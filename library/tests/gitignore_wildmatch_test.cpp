#include <gtest/gtest.h>

#include "gitignore/wildmatch.h"

namespace {

using gitignore::wildmatch::wildmatch;
using gitignore::wildmatch::WildMatchResult;

bool matches(std::string_view pattern, std::string_view text, bool fold = false) {
    return wildmatch(pattern, text, 0, fold) == WildMatchResult::WmMatch;
}

TEST(Wildmatch, Table) {
    struct Case {
        std::string_view pattern;
        std::string_view text;
        bool expected;
    };
    const Case cases[] = {
        {"foo", "foo", true},
        {"foo", "fo", false},
        {"f?o", "f/o", false},
        {"f?o", "fxo", true},
        {"*.c", "a.c", true},
        {"*.c", "a/b.c", false},
        {"a*", "a/b", false},
        {"**/foo", "foo", true},
        {"**/foo", "x/y/foo", true},
        {"a/**/b", "a/b", true},
        {"a/**/b", "a/x/b", true},
        {"a/**/b", "a/x/y/b", true},
        {"a/**/b", "a/x/y/c", false},
        {"a/**", "a/x/y", true},
        {"a/**", "a", false},
        {"x**/y", "xab/y", true},
        {"x**/y", "xa/b/y", false},
        {"a*/b", "ax/b", true},
        {"a*/b", "ax/y/b", false},
        {"[z-a]", "m", true},
        {"[a-c]x", "bx", true},
        {"[!a-c]x", "dx", true},
        {"[^a-c]x", "bx", false},
        {"[]]", "]", true},
        {"[!]]", "x", true},
        {"[a-]", "-", true},
        {"[[:digit:]]", "7", true},
        {"[[:digit:]x]", "x", true},
        {"[[:digit:]-z]", "-", true},
        {"[[:bogus:]]", "b", false},
        {"[[:digit:]", "7", false},
        {"[!/]", "/", false},
        {"[/]", "/", false},
        {"[ab", "a", false},
        {"\\*", "*", true},
        {"\\*", "x", false},
        {"a\\", "a", false},
        {"[\\]]", "]", true},
        {"*[[:punct:]]", "ab!", true},
        {"[[:space:][:upper:]]", " ", true},
        {"", "", true},
        {"*", "", true},
    };
    for (const auto& [pattern, text, expected] : cases)
        EXPECT_EQ(matches(pattern, text), expected) << pattern << " vs " << text;
}

TEST(Wildmatch, CaseFoldingFoldsTextPatternRangesAndEscapes) {
    EXPECT_TRUE(matches("FOO", "foo", true));
    EXPECT_FALSE(matches("FOO", "foo", false));
    EXPECT_TRUE(matches("[A-C]x", "bX", true));
    EXPECT_TRUE(matches("[[:upper:]]", "q", true));
    EXPECT_FALSE(matches("[[:upper:]]", "q", false));
    EXPECT_TRUE(matches("\\A*", "abc", true));
    EXPECT_TRUE(matches("*X", "ax", true));
}

TEST(Wildmatch, ResultKindsForTheCallerThatNests) {
    EXPECT_EQ(wildmatch("a", "", 0, false), WildMatchResult::WmAbortAll);
    EXPECT_EQ(wildmatch("*", "a/b", 0, false), WildMatchResult::WmAbortToStarStar);
    EXPECT_EQ(wildmatch("[[:nope:]]", "a", 0, false), WildMatchResult::WmAbortAll);
    EXPECT_EQ(wildmatch("abc", "abd", 64, false), WildMatchResult::WmNoMatch) << "depth limit";
}

TEST(Wildmatch, DeepNestingIsCutInsteadOfExhaustingTheStack) {
    std::string pattern;
    for (int i = 0; i < 70; ++i)
        pattern += "*a";
    EXPECT_FALSE(matches(pattern, std::string(100, 'a')));
    std::string shallow;
    for (int i = 0; i < 10; ++i)
        shallow += "*a";
    EXPECT_TRUE(matches(shallow, std::string(20, 'a')));

    std::string slashes, text;
    for (int i = 0; i < 70; ++i) {
        slashes += "*/";
        text += "d/";
    }
    EXPECT_FALSE(matches(slashes + "x", text + "x")) << "every */ step counts toward the limit";
    EXPECT_TRUE(matches("*/*/x", "d/d/x"));
}

} // namespace

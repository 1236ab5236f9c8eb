/*
 * Tests the glob matcher behind ignore patterns in three ways: against a table written by hand,
 * against git for bracket sets, and through its result kinds and nesting limit. Most checks reduce
 * the result to a yes or no, while one test reads the exact kind. The git comparison writes one
 * ignore file per pattern, collects the names git ignores and then runs the matcher over the same
 * names.
 */
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "gitignore/wildmatch.h"

namespace {

using gitignore::wildmatch::wildmatch;
using gitignore::wildmatch::WildMatchResult;

// Starts at nesting depth 0 and turns the abort results and a plain mismatch alike into false, so
// a test that cares about the kind has to call wildmatch itself.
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

// Bracket sets against git itself: each pattern goes into the ignore file of a folder of its own, and
// `git check-ignore --no-index` says which names in that folder it ignores. Range ends, negated ranges,
// escaped ends and classes are where an off-by-one bound or a flipped test would hide, so every case
// asks for both ends and the bytes just outside them.
class WildmatchAgainstGit : public tarn::test::GitFixture {};

TEST_F(WildmatchAgainstGit, BracketSetsMatchWhatGitIgnores) {
    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    };
    // The names include the neighbours of each range in byte order: "`" comes just before "a", "{"
    // just after "z", and ":" just after "9". In "[a\-c]" the escaped dash is a plain member, so
    // "b" is outside, while in "[a-\c]" the escape only marks the end of the range.
    const std::vector<Case> cases = {
        {"[a-c]", {"`", "a", "b", "c", "d"}},
        {"[b-b]", {"a", "b", "c"}},
        {"x[0-9]", {"x/", "x0", "x5", "x9", "x:"}},
        {"[!a-c]", {"`", "a", "c", "d"}},
        {"[^a-c]", {"a", "c", "d"}},
        {"[a-cx-z]", {"c", "d", "w", "x", "z", "{"}},
        {"[a\\-c]", {"a", "b", "c", "-", "\\"}},
        {"[a-\\c]", {"`", "a", "b", "c", "d"}},
        {"[-a]", {"-", "a", "b"}},
        {"[a-]", {"-", "a", "b"}},
        {"[[:digit:]-z]", {"0", "-", "z", "y"}},
        {"[[:lower:]]", {"a", "z", "A", "0"}},
        {"[[:upper:]]", {"A", "Z", "a"}},
        {"[[:xdigit:]]", {"0", "9", "a", "f", "g", "F", "G"}},
        {"[[:punct:]]", {"!", "/x", "@", "[", "`", "{", "~", "a", "0"}},
        {"[!0-9]x", {"ax", "0x", "9x"}},
    };
    const std::string repository = init_repository();
    std::ostringstream queries;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string folder = "case" + std::to_string(i);
        // A folder for each case keeps the patterns from affecting one another. The folder name is
        // built from the index again in the comparison below, so both places must use the same
        // form.
        write_file("repo/" + folder + "/.gitignore", cases[i].pattern + "\n");
        for (const std::string& name : cases[i].names) {
            if (name.find('/') == std::string::npos)
                queries << folder << '/' << name << '\n';
        }
    }
    // Without -v git prints just the ignored paths, one on a line, exactly as they were asked. The
    // names need not exist as files, because --no-index judges them by the patterns.
    const tarn::test::ProcessOutput output = tarn::test::run_process(
        {"git", "check-ignore", "--no-index", "--stdin"}, repository, git_environment(), queries.str());
    // Code 0 means that some path was ignored and 1 that none was; any other code is an error from
    // git.
    ASSERT_TRUE(output.exit_code == 0 || output.exit_code == 1) << output.err;
    std::set<std::string> ignored;
    std::istringstream lines(output.out);
    for (std::string line; std::getline(lines, line);)
        ignored.insert(line);
    ASSERT_FALSE(ignored.empty()) << "git ignored nothing: the fixture is wrong";

    for (size_t i = 0; i < cases.size(); ++i) {
        for (const std::string& name : cases[i].names) {
            // A set never matches "/"; git cannot be asked about such a name as one file.
            const bool gitIgnores = name.find('/') == std::string::npos &&
                                    ignored.contains("case" + std::to_string(i) + "/" + name);
            EXPECT_EQ(matches(cases[i].pattern, name), gitIgnores) << cases[i].pattern << " vs " << name;
        }
    }
}

TEST(Wildmatch, AReversedRangeTakesEitherEndAsItsStart) {
    // The one deliberate difference from git, which matches only "z" here: a range is the bytes between
    // its two ends, whichever is larger.
    for (const char* name : {"a", "m", "z"})
        EXPECT_TRUE(matches("[z-a]", name)) << name;
    // These two bytes lie just outside the range, one after "z" and one before "a", so the swap of
    // the ends must not widen it.
    EXPECT_FALSE(matches("[z-a]", "{"));
    EXPECT_FALSE(matches("[z-a]", "`"));
}

// Both sides have to be folded: "[A-C]x" against "bX" needs the range folded for the first
// character and the text for the second. With folding on, an upper-case class accepts a lower-case
// letter as well.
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
    // The kinds tell a nested call's caller how far to give up. Text that runs out before the
    // pattern cannot be helped by a longer star, so everything aborts. A single star stopped by a
    // slash can only be rescued by an outer "**".
    EXPECT_EQ(wildmatch("a", "", 0, false), WildMatchResult::WmAbortAll);
    EXPECT_EQ(wildmatch("*", "a/b", 0, false), WildMatchResult::WmAbortToStarStar);
    EXPECT_EQ(wildmatch("[[:nope:]]", "a", 0, false), WildMatchResult::WmAbortAll);
    EXPECT_EQ(wildmatch("abc", "abd", 64, false), WildMatchResult::WmNoMatch) << "depth limit";
}

TEST(Wildmatch, DeepNestingIsCutInsteadOfExhaustingTheStack) {
    std::string pattern;
    // Seventy "*a" steps would fit into a hundred letters, so the refusal comes from the depth
    // limit and not from the text. Ten steps over twenty letters stay below it and match.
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

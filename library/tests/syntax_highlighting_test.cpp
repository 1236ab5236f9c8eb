#include <thread>

#include <gtest/gtest.h>

#include "highlight_test_support.h"
#include "syntax_highlighting/syntax_highlighting.h"

namespace {

using namespace highlight_test;
using syntax_highlighting::Language;

TEST(SyntaxHighlighting, ChoosesTheGrammarByFileNameThenLowerCasedExtension) {
    struct Case {
        std::string_view file;
        std::optional<Language> language;
    };
    const Case cases[] = {
        {"Makefile", Language::Makefile},
        {"sub/dir/makefile", Language::Makefile},
        {"MAKEFILE", std::nullopt},
        {"App.Config", Language::Xml},
        {"app.config", Language::Xml},
        {"APP.CONFIG", std::nullopt},
        {"packages.config", Language::Xml},
        {"Package.resolved", Language::Json},
        {"Main.JAVA", Language::Java},
        {"lib.a.PY", Language::Python},
        {"x.h", Language::CHeader},
        {"x.hpp", Language::Cpp},
        {"x.mm", Language::ObjectiveC},
        {"x.vue", Language::JavaScript},
        {"x.fypp", Language::Fortran},
        {"x.xcworkspacedata", Language::Xml},
        {"x.ipynb", Language::Json},
        // The Kelvin sign lower-cases to "k": Unicode lower-casing, not ASCII only.
        {"build.\xE2\x84\xAAts", Language::Kotlin},
        {"dir.c/file", std::nullopt},
        {"x.cc", std::nullopt},
        {"x.txt", std::nullopt},
        {"index.html", std::nullopt},
        {".c", std::nullopt},
        {".gitignore", std::nullopt},
        {"..", std::nullopt},
        {"README", std::nullopt},
        {"x.", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(syntax_highlighting::language_for_file(test.file), test.language) << test.file;
}

TEST(SyntaxHighlighting, UnknownFilesAndEmptyTextsGiveNothing) {
    for (const char* file : {"notes.txt", "x.cc", "index.html", "MAKEFILE", ""}) {
        const Outcome outcome = highlight(file, "int x = 1; // c");
        EXPECT_EQ(outcome.code, BT_RESULT_SUCCESS) << file;
        EXPECT_TRUE(outcome.spans.empty()) << file;
    }
    const Outcome empty = highlight("x.c", "");
    EXPECT_EQ(empty.code, BT_RESULT_SUCCESS);
    EXPECT_TRUE(empty.spans.empty());

    BtBuffer buffer{};
    ASSERT_EQ(bt_syntax_highlight("x.c", "int x;", nullptr, 0, &buffer), BT_RESULT_SUCCESS);
    EXPECT_EQ(buffer.len, 0u) << "no ranges: nothing to colour";
    bt_buffer_free(&buffer);
}

TEST(SyntaxHighlighting, RegionKeywordAndPatternRules) {
    check_samples({
        // A block comment over three lines is one item per line.
        {"x.c", "/* a\nb\nc */ int", {{"/* a\n", Cm}, {"b\n", Cm}, {"c */", Cm}, {"int", Ty}}},
        // Unterminated: a string on the last line ends with it; a block comment at the end of the range.
        {"x.c", "int x;\nchar *s = \"abc", {{"int", Ty}, {"char", Ty}, {"\"abc", St}}},
        {"x.c", "int /* a\nb", {{"int", Ty}, {"/* a\n", Cm}, {"b", Cm}}},
        // A keyword in a string, and a number in a comment, are only the string and the comment.
        {"x.c", "\"for 1\" /* 2 while */", {{"\"for 1\"", St}, {"/* 2 while */", Cm}}},
        // Keywords stand alone: a letter, digit or underscore on either side, ASCII or not, hides them.
        {"x.c",
         "(for) \xE2\x80\x94"
         "for\xE2\x80\x94 for_x for1 forx xfor _for \xC3\xB1"
         "for for\xCF\x80 for\xD9\xA3",
         {{"for", Kw}, {"for", Kw}}},
        // A match that does not count is skipped whole, not retried shorter.
        {"x.c", "int8_tx", {}},
        // Touching items are both kept.
        {"x.c", "1/*c*/\"s\"", {{"1", Nu}, {"/*c*/", Cm}, {"\"s\"", St}}},
        // A header may belong to Objective-C, so it takes its directives; a C file does not.
        {"x.c", "#import #include @end", {{"#include", At}}},
        {"x.h", "#import #include @end", {{"#import", At}, {"#include", At}, {"@end", At}}},
        {"x.mm", "#import __weak @end YES", {{"#import", At}, {"__weak", At}, {"@end", At}, {"YES", Vl}}},
    });
}

TEST(SyntaxHighlighting, WorksOnlyInsideTheGivenRanges) {
    // Only the second statement is asked for.
    Outcome outcome = highlight("x.c", "int a; int b;", {BtRange{7, 13}});
    ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << outcome.error;
    EXPECT_EQ(outcome.spans, (std::vector<Span>{{7, 10, Ty}}));

    // A string opened in the first of two adjacent ranges ends at that range's end; the second range
    // starts afresh and its quote opens a string of its own.
    outcome = highlight("x.c", "s = \"abc\" int", {BtRange{0, 6}, BtRange{6, 13}});
    ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << outcome.error;
    EXPECT_EQ(outcome.spans, (std::vector<Span>{{4, 6, St}, {8, 13, St}}));

    // A keyword split by a range boundary is no keyword.
    outcome = highlight("x.c", "int", {BtRange{0, 2}, BtRange{2, 3}});
    ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << outcome.error;
    EXPECT_TRUE(outcome.spans.empty());
}

TEST(SyntaxHighlighting, OffsetsAreUtf16CodeUnits) {
    // U+1F600 and U+1D11E take two UTF-16 units (four bytes), U+00E9 one unit (two bytes).
    const std::string text = "\xF0\x9F\x98\x80 int x = \"\xC3\xA9\xF0\x9D\x84\x9E\"; // ok";
    Outcome outcome = highlight("x.c", text);
    ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << outcome.error;
    EXPECT_EQ(outcome.spans, (std::vector<Span>{{3, 6, Ty}, {11, 16, St}, {18, 23, Cm}}));

    outcome = highlight("x.c", text, {BtRange{11, 16}});
    ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << outcome.error;
    EXPECT_EQ(outcome.spans, (std::vector<Span>{{11, 16, St}}));
}

TEST(SyntaxHighlighting, FailuresNameTheFileAndTheCause) {
    struct Case {
        std::string file;
        std::string text;
        std::vector<BtRange> ranges;
        std::string error;
    };
    const std::string emoji = "a\xF0\x9F\x98\x80";
    const Case cases[] = {
        {"x.c", emoji, {{0, 2}}, "highlight syntax for 'x.c': decode utf16 range end to utf8"},
        {"x.c", emoji, {{2, 3}}, "highlight syntax for 'x.c': decode utf16 range start to utf8"},
        {"x.c", "abc", {{0, 4}}, "highlight syntax for 'x.c': decode utf16 range end to utf8"},
        {"x.c", "abc", {{4, 4}}, "highlight syntax for 'x.c': decode utf16 range start to utf8"},
        // Out of order or overlapping ranges are refused, whatever the grammar.
        {"x.c", "abcdef", {{3, 5}, {0, 2}}, "highlight syntax for 'x.c': decode utf16 range start to utf8"},
        {"x.txt",
         "abcdef",
         {{0, 4}, {2, 5}},
         "highlight syntax for 'x.txt': decode utf16 range start to utf8"},
        {"x.c", "abcdef", {{4, 2}}, "highlight syntax for 'x.c': decode utf16 range end to utf8"},
        {"x.c",
         "ab\xFF",
         {{0, 1}},
         "highlight syntax for 'x.c': create str from diff: invalid utf-8 sequence"},
        {"x\xFF.c",
         "ab",
         {{0, 1}},
         "highlight syntax for 'x\xEF\xBF\xBD.c': create str from file_type: invalid utf-8 sequence"},
    };
    for (const Case& test : cases) {
        const Outcome outcome = highlight(test.file, test.text, test.ranges);
        EXPECT_EQ(outcome.code, BT_RESULT_FAILURE) << test.error;
        EXPECT_EQ(outcome.error, test.error);
    }
    // The whole text as one range, in UTF-16 units, is accepted.
    EXPECT_EQ(highlight("x.c", emoji, {{0, 3}}).code, BT_RESULT_SUCCESS);
}

TEST(SyntaxHighlighting, MergeKeepsTheHigherPriorityItemAndTouchingNeighbours) {
    using syntax_highlighting::HighlightItem;
    using syntax_highlighting::HighlightKind;
    const std::vector<HighlightItem> winners = {{2, 5, HighlightKind::String},
                                                {8, 9, HighlightKind::Comment}};
    const std::vector<HighlightItem> others = {{0, 2, HighlightKind::Keyword},
                                               {4, 6, HighlightKind::Keyword},
                                               {6, 8, HighlightKind::Number},
                                               {8, 12, HighlightKind::Number},
                                               {12, 13, HighlightKind::Value}};
    EXPECT_EQ(syntax_highlighting::merge_items(winners, others),
              (std::vector<HighlightItem>{{0, 2, HighlightKind::Keyword},
                                          {2, 5, HighlightKind::String},
                                          {6, 8, HighlightKind::Number},
                                          {8, 9, HighlightKind::Comment},
                                          {12, 13, HighlightKind::Value}}));
}

TEST(SyntaxHighlighting, CallsOnManyThreadsAgree) {
    // The first calls race to build the grammar's automata.
    const std::string text = "a { color: red; } /* x */ .b { margin: 0 10px !important; }";
    std::vector<Outcome> outcomes(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < outcomes.size(); ++i)
        threads.emplace_back([&, i] { outcomes[i] = highlight(i % 2 ? "x.css" : "y.scss", text); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(outcomes[0].code, BT_RESULT_SUCCESS);
    EXPECT_EQ(outcomes[0].spans.size(), 7u);
    for (const Outcome& outcome : outcomes)
        EXPECT_EQ(outcome.spans, outcomes[0].spans);
}

} // namespace

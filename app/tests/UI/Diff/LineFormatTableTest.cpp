/*
 * Checks how a text is cut into lines and how formatted character ranges become spans on those
 * lines. The line starts computed from a text go into the table together with the ranges, and
 * spans are read back by line index. A span holds a column within its line, a length and the
 * range's format number.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Diff/LineFormatTable.h"

namespace {

using Span = LineFormatTable::Span;

// The closing entry is the text length plus one, as if a break followed the last line, so each
// line ends one before the next start. "ab\ncd\n" has 6 characters and closes with 7.
TEST(LineFormatTableTest, LineStartsEndOneBeyondTheText) {
    struct Case {
        QString text;
        std::vector<int64_t> starts;
    };
    const std::vector<Case> cases{
        {QString(), {0, 1}},
        {QStringLiteral("abc"), {0, 4}},
        {QStringLiteral("ab\ncd\n"), {0, 3, 6, 7}},
        {QStringLiteral("\n\n"), {0, 1, 2, 3}},
        // A carriage return starts no line of its own.
        {QStringLiteral("a\r\nb"), {0, 3, 5}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(LineFormatTable::lineStarts(test.text), test.starts) << test.text.toStdString();
}

TEST(LineFormatTableTest, RangesAreCutIntoTheirLines) {
    // Lines "abc", "de", "" and "fghij".
    const QString text = QStringLiteral("abc\nde\n\nfghij");
    const std::vector<int64_t> starts = LineFormatTable::lineStarts(text);
    struct Case {
        std::string name;
        std::vector<std::pair<CharRange, uint8_t>> ranges;
        std::vector<std::vector<Span>> lines;
    };
    const std::vector<Case> cases{
        {"within one line", {{{1, 3}, 7}}, {{{1, 2, 7}}, {}, {}, {}}},
        {"across lines, line breaks left out", {{{2, 10}, 1}}, {{{2, 1, 1}}, {{0, 2, 1}}, {}, {{0, 2, 1}}}},
        {"a line break alone is no span", {{{3, 4}, 2}}, {{}, {}, {}, {}}},
        {"outside the text is cut off", {{{-5, 2}, 3}, {{11, 40}, 4}}, {{{0, 2, 3}}, {}, {}, {{3, 2, 4}}}},
        {"empty and reversed ranges add nothing", {{{5, 5}, 1}, {{6, 4}, 1}}, {{}, {}, {}, {}}},
        {"spans keep the order of their ranges",
         {{{9, 12}, 1}, {{8, 10}, 2}, {{0, 1}, 3}},
         {{{0, 1, 3}}, {}, {}, {{1, 3, 1}, {0, 2, 2}}}},
    };
    for (const Case& test : cases) {
        const LineFormatTable table(starts, test.ranges);
        // A wrong count ends the test here, before the loop indexes the expected lines.
        ASSERT_EQ(table.lineCount(), 4) << test.name;
        for (int64_t line = 0; line < 4; ++line) {
            const auto spans = table.line(line);
            EXPECT_EQ(std::vector<Span>(spans.begin(), spans.end()), test.lines[static_cast<size_t>(line)])
                << test.name << ", line " << line;
        }
    }
}

TEST(LineFormatTableTest, LinesOutsideTheTableHaveNoSpans) {
    const QString text = QStringLiteral("abc\n");
    const LineFormatTable table(LineFormatTable::lineStarts(text), {{{0, 3}, 1}});
    EXPECT_EQ(table.lineCount(), 2);
    EXPECT_EQ(table.line(0).size(), 1u);
    EXPECT_TRUE(table.line(-1).empty());
    // Two lines exist, the second empty after the break, so index 2 is the first one past the end.
    EXPECT_TRUE(table.line(2).empty());
    EXPECT_TRUE(LineFormatTable().line(0).empty());
    EXPECT_TRUE(LineFormatTable().isEmpty());
}

} // namespace

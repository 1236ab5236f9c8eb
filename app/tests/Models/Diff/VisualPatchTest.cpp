/*
 * Builds display texts from short hand-written hunks and checks them exactly: the string,
 * character ranges, line types, highlight runs and the way back to lines of the diff. Most tests
 * wrap their hunks with modified(), which adds fixed file headers and parses the result, and pass
 * the diff to split() for the one-column text or to sideBySideVisualPatches() for a left and right
 * pair. typesOf() and rangesOf() reduce a built text to plain lists for comparison. The tests
 * share only constants, so they can run in any order.
 */
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "Models/Diff/DiffViewMode.h"
#include "Models/Diff/VisualPatch.h"

namespace {

using tarn::test::parsedDiff;
using tarn::test::textOf;
using Type = VisualLine::LineType;
using Attribute = VisualPatch::Attribute;

const std::string kTitle = "diff --git tarnSrcPrefix/a.txt tarnDstPrefix/a.txt\n";
// Has no line break, so that a case can add the mode or leave it out.
const std::string kIndex =
    "index 1111111111111111111111111111111111111111..2222222222222222222222222222222222222222";
const std::string kFiles = "--- tarnSrcPrefix/a.txt\n+++ tarnDstPrefix/a.txt\n";

// A modified a.txt with the given hunks.
std::shared_ptr<const Diff> modified(const std::string& hunks) {
    // A mode on the index line means that it did not change, so no file header line is shown and
    // the text starts with the first hunk at position 0.
    return parsedDiff(kTitle + kIndex + " 100644\n" + kFiles + hunks);
}

VisualPatch split(const std::shared_ptr<const Diff>& diff, bool entireFile = false) {
    return splitVisualPatch(diff, entireFile, VisualDiff::Location::revision);
}

std::vector<Type> typesOf(const VisualChunk& chunk) {
    std::vector<Type> types;
    for (const VisualLine& line : chunk.visualLines)
        types.push_back(line.type);
    return types;
}

// Gives one string for each run, not for each line: two deleted lines in a row come back as a
// single removedLine string.
std::vector<QString> rangesOf(const VisualPatch& patch, Attribute attribute) {
    std::vector<QString> texts;
    for (const VisualPatch::AttributeRun& run : patch.attributes) {
        if (run.attribute == attribute)
            texts.push_back(textOf(patch, run.range));
    }
    return texts;
}

TEST(VisualPatchTest, FileHeaderLines) {
    struct Case {
        std::string header;
        QString text;
    };
    // Only what is out of the ordinary gets a line: an executable new file or a change of mode. A
    // plain new file, a deleted one and an unchanged mode leave the text empty.
    const std::vector<Case> cases{
        {"new file mode 100644\n" + kIndex + "\n", ""},
        {"new file mode 100755\n" + kIndex + "\n", "new file mode 100755\n"},
        {"deleted file mode 100755\n" + kIndex + "\n", ""},
        {"old mode 100644\nnew mode 100755\n",
         QString(" changed file mode 100644 ") + QChar(0x2192) + " 100755\n"},
        {kIndex + " 100644\n", ""},
    };
    for (const Case& testCase : cases) {
        const VisualPatch patch = split(parsedDiff(kTitle + testCase.header));
        EXPECT_EQ(patch.string, testCase.text) << testCase.header;
        // Counted in UTF-16 units, as the character ranges are; the arrow is one unit.
        const int64_t length = testCase.text.size();
        EXPECT_EQ(patch.visualDiff.headerCharRange, (CharRange{0, length}));
        EXPECT_EQ(patch.visualDiff.charRange, (CharRange{0, length}));
        EXPECT_EQ(patch.visualDiff.lineCount, length > 0 ? 1 : 0);
        EXPECT_TRUE(patch.visualDiff.visualChunks.empty());
        // An empty header must not leave an empty run behind.
        EXPECT_EQ(rangesOf(patch, Attribute::serviceLine),
                  length > 0 ? std::vector<QString>{testCase.text} : std::vector<QString>{});
    }
}

TEST(VisualPatchTest, NoDiffGivesAnEmptyText) {
    const VisualPatch patch = splitVisualPatch(nullptr, false, VisualDiff::Location::staged);
    EXPECT_TRUE(patch.string.isEmpty());
    EXPECT_EQ(patch.visualDiff.lineCount, 0);
    // The location is taken over even when there is no diff.
    EXPECT_EQ(patch.visualDiff.location, VisualDiff::Location::staged);
    EXPECT_TRUE(
        sideBySideVisualPatches(nullptr, true, VisualDiff::Location::revision).second.string.isEmpty());
}

TEST(VisualPatchTest, HunkHeaderLinesCarryBothLengths) {
    struct Case {
        std::string hunk;
        QString header;
    };
    // An omitted length is written out as 1. Text after the second "@@" stays in the header line,
    // and its length moves the start of the inner range.
    const std::vector<Case> cases{
        {"@@ -0,0 +1,3 @@\n+a\n+b\n+c\n", "@@ -0,0 +1,3 @@\n"},
        {"@@ -3 +3 @@\n-x\n+y\n", "@@ -3,1 +3,1 @@\n"},
        {"@@ -1,2 +1,2 @@ func main() {\n-a\n+b\n c\n", "@@ -1,2 +1,2 @@ func main() {\n"},
    };
    for (const Case& testCase : cases) {
        const VisualPatch patch = split(modified(testCase.hunk));
        ASSERT_EQ(patch.visualDiff.visualChunks.size(), 1u);
        const VisualChunk& chunk = patch.visualDiff.visualChunks.front();
        ASSERT_TRUE(chunk.headerCharRange);
        EXPECT_EQ(textOf(patch, *chunk.headerCharRange), testCase.header);
        EXPECT_EQ(chunk.charRange, (CharRange{0, patch.string.size()}));
        // The full range includes the header line; the inner range starts right after it.
        EXPECT_EQ(chunk.innerCharRange, (CharRange{testCase.header.size(), patch.string.size()}));
    }

    const VisualPatch patch = split(modified(cases[2].hunk));
    const VisualChunk& chunk = patch.visualDiff.visualChunks.front();
    EXPECT_EQ(patch.string, "@@ -1,2 +1,2 @@ func main() {\na\nb\nc\n");
    EXPECT_EQ(patch.visualDiff.lineCount, 4);
    ASSERT_EQ(chunk.visualLines.size(), 3u);
    // The header is 30 characters long with its line feed, so the first line covers 30 to 32 and
    // the next ones follow two characters apart. The last two values are the line's number in the
    // text, where the header is 0, and its index among the lines of the diff, where the header
    // does not count.
    EXPECT_EQ(chunk.visualLines[0], (VisualLine{Type::deleted, {30, 32}, 1, 0}));
    EXPECT_EQ(chunk.visualLines[1], (VisualLine{Type::added, {32, 34}, 2, 1}));
    EXPECT_EQ(chunk.visualLines[2], (VisualLine{Type::context, {34, 36}, 3, 2}));
    // Compared by address: the display model refers to the chunks and subchunks of the parsed diff
    // instead of holding copies.
    EXPECT_EQ(chunk.node.get(), &patch.visualDiff.node->chunks().front());
    EXPECT_EQ(chunk.visualSubChunks.front().node.get(),
              &patch.visualDiff.node->chunks().front().subChunks()[0]);
}

TEST(VisualPatchTest, EntireFileTextHasNoHunkHeaders) {
    const VisualPatch patch = split(modified("@@ -1,2 +1,2 @@ func main() {\n-a\n+b\n c\n"), true);
    EXPECT_EQ(patch.string, "a\nb\nc\n");
    EXPECT_EQ(patch.visualDiff.lineCount, 3);
    const VisualChunk& chunk = patch.visualDiff.visualChunks.front();
    EXPECT_FALSE(chunk.headerCharRange);
    EXPECT_EQ(chunk.innerCharRange, chunk.charRange);
    // Without a header line the first content line is number 0; with one it would be 1.
    EXPECT_EQ(chunk.visualLines.front().lineNumber, 0);
}

TEST(VisualPatchTest, SideBySideColumnsAreLevelled) {
    // Three deletions against one addition: the right column needs two alignment lines to bring
    // "z" to the same height.
    const auto diff = modified("@@ -1,4 +1,2 @@\n-a\n-b\n-c\n+x\n z\n");
    const auto [left, right] = sideBySideVisualPatches(diff, false, VisualDiff::Location::unstaged);
    const VisualChunk& oldChunk = left.visualDiff.visualChunks.front();
    const VisualChunk& newChunk = right.visualDiff.visualChunks.front();
    EXPECT_EQ(typesOf(oldChunk),
              (std::vector<Type>{Type::deleted, Type::deleted, Type::deleted, Type::context}));
    EXPECT_EQ(typesOf(newChunk),
              (std::vector<Type>{Type::added, Type::alignment, Type::alignment, Type::context}));
    // One header and four lines on each side. Equal counts let the two columns scroll together.
    EXPECT_EQ(left.visualDiff.lineCount, 5);
    EXPECT_EQ(right.visualDiff.lineCount, 5);
    EXPECT_EQ(left.string, "@@ -1,4 +1,2 @@\na\nb\nc\nz\n");
    EXPECT_EQ(right.string, "@@ -1,4 +1,2 @@\nx\n\n\nz\n");
    EXPECT_EQ(right.visualDiff.location, VisualDiff::Location::unstaged);

    // The ranges are half-open and index into visualLines. The left column has no added lines, so
    // that range is empty and sits at 3, where the context begins.
    const VisualSubChunk& oldGroup = oldChunk.visualSubChunks.front();
    EXPECT_EQ(oldGroup.deletedLines, (IndexRange{0, 3}));
    EXPECT_EQ(oldGroup.addedLines, (IndexRange{3, 3}));
    EXPECT_EQ(oldGroup.postContextLines, (IndexRange{3, 4}));
    const VisualSubChunk& newGroup = newChunk.visualSubChunks.front();
    EXPECT_EQ(newGroup.deletedLines, (IndexRange{0, 0}));
    EXPECT_EQ(newGroup.addedLines, (IndexRange{0, 1}));
    EXPECT_EQ(newGroup.postContextLines, (IndexRange{3, 4}));
    // An alignment line stands for no line of the diff, so it has no index.
    EXPECT_FALSE(newChunk.visualLines[1].nodeIndex);
    // Neighbouring alignment lines are joined into a single run.
    EXPECT_EQ(rangesOf(right, Attribute::alignmentLine), std::vector<QString>{"\n\n"});

    // In one column nothing has to be levelled, so the same diff gets no alignment lines.
    const VisualPatch both = split(diff);
    EXPECT_EQ(typesOf(both.visualDiff.visualChunks.front()),
              (std::vector<Type>{Type::deleted, Type::deleted, Type::deleted, Type::added, Type::context}));
}

TEST(VisualPatchTest, PragmaLineFollowsALastLineWithoutLineBreak) {
    const auto diff = modified("@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n");
    const VisualPatch patch = split(diff);
    // The backslash and the space in front of the marker are not shown.
    EXPECT_EQ(patch.string, "@@ -1,2 +1,2 @@\na\nb\nNo newline at end of file\nc\n");
    const VisualChunk& chunk = patch.visualDiff.visualChunks.front();
    EXPECT_EQ(typesOf(chunk), (std::vector<Type>{Type::context, Type::deleted, Type::pragma, Type::added}));
    const VisualSubChunk& group = chunk.visualSubChunks.front();
    EXPECT_EQ(group.pragmeLines, std::vector<int64_t>{2});
    EXPECT_EQ(group.deletedLines, (IndexRange{1, 2}));
    EXPECT_EQ(group.addedLines, (IndexRange{3, 4}));
    EXPECT_FALSE(chunk.visualLines[2].nodeIndex);
    EXPECT_EQ(patch.visualDiff.lineCount, 5);
    EXPECT_EQ(rangesOf(patch, Attribute::serviceLine),
              (std::vector<QString>{"@@ -1,2 +1,2 @@\n", "No newline at end of file\n"}));
    // Only the text ends "b" with a line feed.
    EXPECT_EQ(patch.linesWithoutLineBreak, std::vector<int64_t>{2});

    const auto [left, right] = sideBySideVisualPatches(diff, false, VisualDiff::Location::revision);
    EXPECT_EQ(left.linesWithoutLineBreak, std::vector<int64_t>{2});
    EXPECT_TRUE(right.linesWithoutLineBreak.empty());
    EXPECT_EQ(typesOf(left.visualDiff.visualChunks.front()),
              (std::vector<Type>{Type::context, Type::deleted, Type::pragma}));
    EXPECT_EQ(typesOf(right.visualDiff.visualChunks.front()),
              (std::vector<Type>{Type::context, Type::added}));
    // Pragma lines are not balanced by alignment lines.
    EXPECT_EQ(left.visualDiff.lineCount, right.visualDiff.lineCount + 1);
}

TEST(VisualPatchTest, CustomHunksSplitAtFourContextLines) {
    // `customHunks` holds half-open ranges of indexes into visualLines.
    struct Case {
        std::string body;
        std::vector<IndexRange> customHunks;
    };
    // In the first case the changes are at 3 and 8. Two context lines on each side give 1 to 6 and
    // 6 to 11, which meet without overlapping. In the second case the changes are at 3 and 7 and
    // share one range from 1 to 10. Where fewer context lines exist, the range stops at the edge
    // of the hunk.
    const std::vector<Case> cases{
        // Four context lines between the changes: two hunks, each with two context lines on each side.
        {" 1\n 2\n 3\n-a\n 4\n 5\n 6\n 7\n+b\n 8\n 9\n 10\n", {{1, 6}, {6, 11}}},
        // Three: one hunk.
        {" 1\n 2\n 3\n-a\n 4\n 5\n 6\n+b\n 8\n 9\n 10\n", {{1, 10}}},
        {"-a\n+b\n", {{0, 2}}},
        {" 1\n-a\n", {{0, 2}}},
    };
    for (const Case& testCase : cases) {
        int64_t oldLength = 0, newLength = 0;
        // Counts the lengths for the hunk header from the body: a context line counts on both
        // sides. Skipping empty parts matters, because the piece after the last line feed would
        // otherwise count as one more context line.
        for (const QString& line : QString::fromStdString(testCase.body).split('\n', Qt::SkipEmptyParts)) {
            oldLength += line.startsWith('+') ? 0 : 1;
            newLength += line.startsWith('-') ? 0 : 1;
        }
        const std::string header =
            "@@ -1," + std::to_string(oldLength) + " +1," + std::to_string(newLength) + " @@\n";
        const VisualPatch patch = split(modified(header + testCase.body));
        EXPECT_EQ(patch.visualDiff.visualChunks.front().customHunks, testCase.customHunks) << testCase.body;
    }
}

TEST(VisualPatchTest, WordHighlightsPairLinesOneForOne) {
    const VisualPatch paired =
        split(modified("@@ -1,2 +1,2 @@\n-int a = 10;\n-call(alpha);\n+int a = 20;\n+call(beta);\n"));
    // The first deleted line is compared with the first added one, the second with the second, and
    // only the words that differ are marked.
    EXPECT_EQ(rangesOf(paired, Attribute::removedRange), (std::vector<QString>{"10", "alpha"}));
    EXPECT_EQ(rangesOf(paired, Attribute::addedRange), (std::vector<QString>{"20", "beta"}));
    EXPECT_EQ(rangesOf(paired, Attribute::removedLine), std::vector<QString>{"int a = 10;\ncall(alpha);\n"});
    EXPECT_EQ(rangesOf(paired, Attribute::addedLine), std::vector<QString>{"int a = 20;\ncall(beta);\n"});

    const VisualPatch unequal = split(modified("@@ -1,2 +1,1 @@\n-int a = 10;\n-x\n+int a = 20;\n"));
    // With two deletions and one addition there is no pairing at all, so not even the first line,
    // which has a close match, gets word highlights.
    EXPECT_TRUE(rangesOf(unequal, Attribute::removedRange).empty());
    EXPECT_TRUE(rangesOf(unequal, Attribute::addedRange).empty());

    // Side by side, each column highlights its own side of the pairs.
    const auto [left, right] = sideBySideVisualPatches(
        modified("@@ -1,1 +1,1 @@\n-int a = 10;\n+int a = 20;\n"), false, VisualDiff::Location::revision);
    EXPECT_EQ(rangesOf(left, Attribute::removedRange), std::vector<QString>{"10"});
    EXPECT_TRUE(rangesOf(left, Attribute::addedRange).empty());
    EXPECT_EQ(rangesOf(right, Attribute::addedRange), std::vector<QString>{"20"});
}

TEST(VisualPatchTest, WordHighlightsOfADiffShareOneBudget) {
    // Pairs of 999 words with two changed words each: every pair needs some 800,000 table cells, so the
    // budget of a diff covers 19 of them; the later pairs are compared by their ends.
    const auto words = [](char prefix, const std::string& first, const std::string& second) {
        // Both sides are the same except for the words at 100 and 900. Being far apart, these
        // force a comparison across some 800 words, which trimming equal ends cannot shorten.
        std::string line(1, prefix);
        for (int index = 0; index < 999; ++index) {
            if (index == 100 || index == 900) {
                line += index == 100 ? first : second;
            } else {
                line += 'w';
                line += std::to_string(index);
            }
            line += ' ';
        }
        line += '\n';
        return line;
    };
    // Two pairs more than the budget covers, so both ways of comparing occur in one diff.
    constexpr int pairs = 21;
    std::string hunk = "@@ -1," + std::to_string(pairs) + " +1," + std::to_string(pairs) + " @@\n";
    // All deletions come before all additions, so they form one group with equal counts, and pair
    // n joins the nth line of each side.
    for (int pair = 0; pair < pairs; ++pair)
        hunk += words('-', "w100", "w900");
    for (int pair = 0; pair < pairs; ++pair)
        hunk += words('+', "x", "y");
    const VisualPatch patch = split(modified(hunk));
    const std::vector<QString> removed = rangesOf(patch, Attribute::removedRange);
    // Nineteen pairs with two ranges each, then two pairs with one range each: 40 in all.
    ASSERT_EQ(removed.size(), 19u * 2 + 2);
    EXPECT_EQ(removed.front(), "w100");
    EXPECT_EQ(removed[1], "w900");
    // Comparing by the ends gives one range from the first difference to the last, so the
    // unchanged words from w101 to w899 are marked too.
    EXPECT_TRUE(removed.back().startsWith("w100 w101 ")) << removed.back().toStdString();
    EXPECT_TRUE(removed.back().endsWith(" w900")) << removed.back().toStdString();
}

TEST(VisualPatchTest, AttributesComeChunkByChunk) {
    const VisualPatch patch = split(modified("@@ -1,1 +1,1 @@\n-x 1\n+x 2\n@@ -9,1 +9,2 @@\n a\n+b\n"));
    std::vector<Attribute> order;
    for (const VisualPatch::AttributeRun& run : patch.attributes)
        order.push_back(run.attribute);
    // Within a hunk the order is header, whole lines, then words; the next hunk starts only after
    // that. The context line "a" gets no run, and "+b" has no deleted partner and so no word
    // range.
    EXPECT_EQ(order,
              (std::vector<Attribute>{Attribute::serviceLine, Attribute::removedLine, Attribute::addedLine,
                                      Attribute::removedRange, Attribute::addedRange, Attribute::serviceLine,
                                      Attribute::addedLine}));
}

TEST(VisualPatchTest, NodeIndexesOfASelection) {
    const auto diff = modified("@@ -1,3 +1,3 @@\n a\n-b\n\\ No newline at end of file\n+c\n");
    const VisualPatch patch = split(diff);
    const VisualDiff& visual = patch.visualDiff;
    const std::vector<VisualLine>& lines = visual.visualChunks.front().visualLines;
    // Lines: context a (index 0), deleted b (1), pragma, added c (2).
    EXPECT_EQ(visual.nodeIndexes(visual.charRange), (std::vector<int64_t>{0, 1, 2}));
    // Selecting nothing but the line feed still counts as selecting its line.
    const CharRange lineFeedOfA{lines[0].charRange.upperBound - 1, lines[0].charRange.upperBound};
    EXPECT_EQ(visual.nodeIndexes(lineFeedOfA), std::vector<int64_t>{0});
    EXPECT_TRUE(visual.nodeIndexes(lines[2].charRange).empty());
    EXPECT_TRUE(visual.nodeIndexes(*visual.visualChunks.front().headerCharRange).empty());
    // An empty range selects nothing, even when it lies inside a line.
    EXPECT_TRUE(
        visual.nodeIndexes(CharRange{lines[1].charRange.lowerBound, lines[1].charRange.lowerBound}).empty());
    EXPECT_EQ(visual.nodeIndexes(CharRange{lines[1].charRange.lowerBound, lines[3].charRange.lowerBound + 1}),
              (std::vector<int64_t>{1, 2}));

    const auto [left, right] = sideBySideVisualPatches(modified("@@ -1,4 +1,2 @@\n-a\n-b\n-c\n+x\n z\n"),
                                                       false, VisualDiff::Location::revision);
    // A selection made up of alignment lines alone stands for nothing in the diff.
    const std::vector<VisualLine>& alignments = right.visualDiff.visualChunks.front().visualLines;
    EXPECT_TRUE(
        right.visualDiff
            .nodeIndexes(CharRange{alignments[1].charRange.lowerBound, alignments[2].charRange.upperBound})
            .empty());
}

TEST(VisualPatchTest, NodeIndexesOfACustomHunkCoverBothColumns) {
    const auto diff = modified("@@ -1,4 +1,3 @@\n-a\n-b\n+x\n z\n 1\n 2\n 3\n 4\n-d\n+e\n");
    const auto [left, right] = sideBySideVisualPatches(diff, false, VisualDiff::Location::revision);
    const VisualChunk& chunk = left.visualDiff.visualChunks.front();
    ASSERT_EQ(chunk.customHunks.size(), 2u);
    // Lines of the diff: a 0, b 1, x 2, z 3, 1 4, 2 5, 3 6, 4 7, d 8, e 9.
    EXPECT_EQ(left.visualDiff.nodeIndexes(chunk, 0, right.visualDiff), (std::vector<int64_t>{0, 1, 3, 4, 2}));
    EXPECT_EQ(left.visualDiff.nodeIndexes(chunk, 1, right.visualDiff), (std::vector<int64_t>{6, 7, 8, 9}));
    // Asked from the right column, the added "e" (9) comes before the deleted "d" (8).
    EXPECT_EQ(right.visualDiff.nodeIndexes(right.visualDiff.visualChunks.front(), 1, left.visualDiff),
              (std::vector<int64_t>{6, 7, 9, 8}));
    // A custom hunk that is not there, and a chunk of another diff, give nothing.
    EXPECT_TRUE(left.visualDiff.nodeIndexes(chunk, 2, right.visualDiff).empty());
    EXPECT_TRUE(left.visualDiff.nodeIndexes(chunk, -1, right.visualDiff).empty());
    // Built from the same diff and equal in content, yet its chunk is refused: a chunk has to be
    // an element of the VisualDiff that is asked.
    const VisualPatch other = split(diff);
    EXPECT_TRUE(
        left.visualDiff.nodeIndexes(other.visualDiff.visualChunks.front(), 0, right.visualDiff).empty());
}

TEST(VisualPatchTest, ContextOnlyGroupsAreLookedUpWithinTheirLines) {
    // A hunk whose last group holds context lines only, as partial diffs can make.
    const QStringList lines{"a\n", "b\n", "c\n"};
    // The four ranges of a group are context before, deleted, added and context after. The second
    // group has only "c" as leading context, and its other ranges are empty at the end of the
    // lines.
    std::vector<SubChunk> groups{
        SubChunk({0, 0}, {0, 1}, {1, 2}, {2, 2}, {}),
        SubChunk({2, 3}, {3, 3}, {3, 3}, {3, 3}, {}),
    };
    const auto diff = tarn::test::handMadeDiff(lines, {Chunk(1, 2, 1, 2, std::nullopt, groups)});
    // The header line shifts positions and line numbers but not indexes, so both forms must give
    // the same answers.
    for (const bool entireFile : {false, true}) {
        const VisualPatch patch = split(diff, entireFile);
        const VisualChunk& chunk = patch.visualDiff.visualChunks.front();
        ASSERT_EQ(chunk.visualSubChunks.size(), 2u);
        EXPECT_EQ(chunk.visualSubChunks[1].deletedLines, (IndexRange{3, 3}));
        // The empty range starts one past the last line, so a look-up must not read the line at
        // its lower bound without checking.
        EXPECT_EQ(chunk.visualSubChunks[1].deletedLines.lowerBound,
                  static_cast<int64_t>(chunk.visualLines.size()));
        // The same text is passed as both columns, and still no index comes twice.
        EXPECT_EQ(patch.visualDiff.nodeIndexes(chunk, 0, patch.visualDiff), (std::vector<int64_t>{0, 1, 2}));
    }

    // A custom hunk that runs past its chunk's lines gives the lines there are, and reads no others.
    VisualPatch broken = split(diff);
    // The chunk has three lines, so of the range from 1 to 5000 only 1 and 2 exist.
    broken.visualDiff.visualChunks.front().customHunks = {IndexRange{1, 5000}};
    const VisualChunk& chunk = broken.visualDiff.visualChunks.front();
    EXPECT_EQ(broken.visualDiff.nodeIndexes(chunk, 0, broken.visualDiff), (std::vector<int64_t>{1, 2}));
}

TEST(VisualPatchTest, BuildsOnAnotherThreadAsOnThisOne) {
    std::string hunks;
    for (int hunk = 0; hunk < 50; ++hunk) {
        const std::string start = std::to_string(1 + hunk * 10);
        hunks += "@@ -" + start + ",3 +" + start + ",3 @@ f" + std::to_string(hunk) +
                 "\n a\n-value = " + std::to_string(hunk) + ";\n+value = " + std::to_string(hunk + 1) +
                 ";\n b\n";
    }
    const auto diff = modified(hunks);
    const VisualPatch here = split(diff);
    // std::launch::async makes sure that another thread does the work; the default policy could
    // put it off and run it here inside get(). Since get() waits for the result, the captured
    // `diff` outlives its use.
    const VisualPatch there = std::async(std::launch::async, [&] { return split(diff); }).get();
    EXPECT_EQ(there.string, here.string);
    EXPECT_EQ(there.attributes, here.attributes);
    EXPECT_EQ(there.visualDiff.lineCount, here.visualDiff.lineCount);
    EXPECT_EQ(there.visualDiff.visualChunks.size(), 50u);
    // In each hunk only the number changes, which gives one added range per hunk.
    EXPECT_EQ(rangesOf(there, Attribute::addedRange).size(), 50u);
}

} // namespace

// The look-ups by character position on built diff texts: hunks and custom hunks found by binary search
// agree with a scan of every position, the change blocks that navigation steps through, and the file line
// a position stands for, in the split text and both side-by-side columns.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "Models/Diff/VisualDiffLookups.h"
#include "Models/Diff/VisualPatch.h"

namespace {

using namespace tarn::test;
using Location = VisualDiff::Location;

// Two hunks; the first holds two change blocks apart by five context lines, the second one block.
const std::string kDiff = "diff --git tarnSrcPrefix/a.txt tarnDstPrefix/a.txt\nindex " +
                          std::string(40, '1') + ".." + std::string(40, '2') +
                          " 100644\n"
                          "--- tarnSrcPrefix/a.txt\n+++ tarnDstPrefix/a.txt\n"
                          "@@ -1,10 +1,9 @@\n 1\n-2\n+B\n 3\n 4\n 5\n 6\n 7\n-8\n-9\n+H\n 10\n"
                          "@@ -30,2 +29,4 @@\n 30\n+Y\n+Z\n 31\n";

// The order is fixed: 0 is the split text, 1 the left column, 2 the right column.
// FileLinesOfPositions picks its text by these indexes.
std::vector<VisualPatch> texts() {
    const auto diff = parsedDiff(kDiff);
    auto [left, right] = sideBySideVisualPatches(diff, false, Location::unstaged);
    return {splitVisualPatch(diff, false, Location::unstaged), std::move(left), std::move(right)};
}

TEST(VisualDiffLookupsTest, BinarySearchesAgreeWithAScanOfEveryPosition) {
    for (const VisualPatch& patch : texts()) {
        const VisualDiff& visualDiff = patch.visualDiff;
        ASSERT_EQ(visualDiff.visualChunks.size(), 2u);
        EXPECT_EQ(visualDiff.visualChunks[0].customHunks.size(), 2u);
        // Starts before the text and runs past its end, so positions that belong to no hunk are
        // looked up as well.
        for (int64_t position = -1; position <= patch.string.size() + 1; ++position) {
            std::optional<size_t> scannedChunk;
            for (size_t index = 0; index < visualDiff.visualChunks.size(); ++index) {
                // The extra test on scannedChunk keeps the first match, should two ranges ever
                // contain the same position.
                if (visualDiff.visualChunks[index].charRange.contains(position) && !scannedChunk)
                    scannedChunk = index;
            }
            // Fatal, because the code below indexes visualChunks with the scanned value and would
            // only add noise after a disagreement.
            ASSERT_EQ(visualChunkIndex(visualDiff, position), scannedChunk) << position;
            if (!scannedChunk) {
                EXPECT_EQ(visualChunk(visualDiff, position), nullptr);
                continue;
            }
            const VisualChunk& chunk = visualDiff.visualChunks[*scannedChunk];
            // Compares addresses: the look-up has to return the element inside visualChunks, not
            // an equal copy.
            EXPECT_EQ(visualChunk(visualDiff, position), &chunk);
            std::optional<size_t> scannedHunk;
            for (size_t index = 0; index < chunk.customHunks.size(); ++index) {
                // A position can lie in a hunk and yet in no custom hunk, as on the "@@" line.
                // Then both the scan and the look-up give nullopt.
                if (customHunkSpan(chunk, index).contains(position) && !scannedHunk)
                    scannedHunk = index;
            }
            EXPECT_EQ(customHunkIndex(chunk, position), scannedHunk) << position;
        }
        // The first hunk has two custom hunks, so index 7 does not exist. It must give an empty
        // range instead of reading past the vector.
        EXPECT_TRUE(customHunkSpan(visualDiff.visualChunks[0], 7).isEmpty());
    }
}

TEST(VisualDiffLookupsTest, ChangeBlocksInTextOrder) {
    const VisualPatch patch = texts().front();
    const VisualDiff& visualDiff = patch.visualDiff;
    // A change block starts where the span of its custom hunk starts. The order asserted below is
    // what makes "next" and "previous" meaningful in the table.
    const int64_t first = customHunkSpan(visualDiff.visualChunks[0], 0).lowerBound;
    const int64_t second = customHunkSpan(visualDiff.visualChunks[0], 1).lowerBound;
    const int64_t third = customHunkSpan(visualDiff.visualChunks[1], 0).lowerBound;
    ASSERT_LT(first, second);
    ASSERT_LT(second, third);
    struct Case {
        int64_t position;
        std::optional<int64_t> next;
        std::optional<int64_t> previous;
    };
    // Both directions are strict. At `first` the next start is `second`, not `first` again; at
    // `second` the previous one is `first`, but one character further on it is `second`. Position
    // -1 lies in no hunk and gives nothing either way, although blocks follow it.
    const std::vector<Case> cases = {
        {-1, std::nullopt, std::nullopt},
        {visualDiff.visualChunks[0].charRange.lowerBound, first, std::nullopt},
        {first, second, std::nullopt},
        {second, third, first},
        {second + 1, third, second},
        {third, std::nullopt, second},
        {visualDiff.visualChunks[1].charRange.upperBound - 1, std::nullopt, third},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextChangeStart(visualDiff, c.position), c.next) << c.position;
        EXPECT_EQ(previousChangeStart(visualDiff, c.position), c.previous) << c.position;
    }
}

TEST(VisualDiffLookupsTest, FileLinesOfPositions) {
    const std::vector<VisualPatch> built = texts();
    // `text` is an index into texts(); the line is then found by its type and its content without
    // the line feed.
    struct Case {
        size_t text;
        QString line;
        VisualLine::LineType type;
        std::optional<int64_t> oldLine;
        std::optional<int64_t> newLine;
    };
    using Type = VisualLine::LineType;
    const std::vector<Case> cases = {
        {0, "1", Type::context, 1, 1},   {0, "2", Type::deleted, 2, 2},    {0, "B", Type::added, 3, 2},
        {0, "10", Type::context, 10, 9}, {0, "Z", Type::added, 31, 31},    {0, "31", Type::context, 31, 32},
        {1, "9", Type::deleted, 9, 8},   {1, "10", Type::context, 10, 9},  {2, "H", Type::added, 10, 8},
        {2, "10", Type::context, 10, 9}, {2, "31", Type::context, 31, 32},
    };
    for (const Case& c : cases) {
        const VisualPatch& patch = built[c.text];
        std::optional<CharRange> range;
        for (const VisualChunk& chunk : patch.visualDiff.visualChunks) {
            for (const VisualLine& line : chunk.visualLines) {
                // Type and content together pick out one line in each text, so it does not matter
                // that the loops run on after a match.
                if (line.type == c.type && textOf(patch, line.charRange) == c.line + "\n")
                    range = line.charRange;
            }
        }
        ASSERT_TRUE(range) << c.line.toStdString();
        // Covers the line feed as well: each position of a line has to give the same pair of
        // numbers.
        for (int64_t position = range->lowerBound; position < range->upperBound; ++position) {
            EXPECT_EQ(fileLineNumber(patch.visualDiff, position, false), c.oldLine) << c.line.toStdString();
            EXPECT_EQ(fileLineNumber(patch.visualDiff, position, true), c.newLine) << c.line.toStdString();
        }
    }
    // Headers and alignment lines stand for no file line.
    const VisualPatch& split = built[0];
    EXPECT_EQ(fileLineNumber(split.visualDiff, split.visualDiff.headerCharRange.lowerBound, true),
              std::nullopt);
    // The range of a hunk begins with its "@@" line, so its lower bound is a header position.
    EXPECT_EQ(fileLineNumber(split.visualDiff, split.visualDiff.visualChunks[1].charRange.lowerBound, true),
              std::nullopt);
    const VisualPatch& left = built[1];
    for (const VisualChunk& chunk : left.visualDiff.visualChunks) {
        for (const VisualLine& line : chunk.visualLines) {
            // In the left column these lines come from the second hunk, where "Y" and "Z" were
            // added and nothing was deleted.
            if (line.type == Type::alignment) {
                EXPECT_EQ(fileLineNumber(left.visualDiff, line.charRange.lowerBound, false), std::nullopt);
            }
        }
    }
}

} // namespace

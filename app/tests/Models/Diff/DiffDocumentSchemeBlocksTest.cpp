#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "Models/Diff/DiffDocumentSchemeBlocks.h"
#include "Models/Diff/VisualPatch.h"

namespace {

using DiffDocumentScheme::Block;
using tarn::test::parsedDiff;

const std::string kHead = "diff --git tarnSrcPrefix/a.txt tarnDstPrefix/a.txt\nindex " +
                          std::string(40, '1') + ".." + std::string(40, '2') + " 100644\n";

TEST(DiffDocumentSchemeBlocksTest, MarksOfChanges) {
    EXPECT_TRUE(DiffDocumentScheme::makeBlocks(nullptr, DiffViewMode::split).empty());
    const VisualPatch empty = splitVisualPatch(parsedDiff(kHead), false, VisualDiff::Location::revision);
    EXPECT_TRUE(DiffDocumentScheme::makeBlocks(&empty, DiffViewMode::split).empty());

    // Ten display lines: header, a, b (deleted), c, d (added), e, f, header, x (added), y.
    const auto diff =
        parsedDiff(kHead + "@@ -1,5 +1,6 @@\n a\n-b\n+c\n+d\n e\n f\n@@ -20,1 +21,2 @@\n+x\n y\n");
    const VisualPatch split = splitVisualPatch(diff, false, VisualDiff::Location::revision);
    ASSERT_EQ(split.visualDiff.lineCount, 10);
    const QColor red(187, 74, 72, 176);
    const QColor green(90, 170, 98, 176);
    EXPECT_EQ(
        DiffDocumentScheme::makeBlocks(&split, DiffViewMode::split),
        (std::vector<Block>{{0.2, 0.1, red, true}, {0.3, 0.2, green, false}, {0.8, 0.1, green, false}}));

    // Side by side both marks of a change start at the same line. Old column: header, a, b, alignment, e, f,
    // header, alignment, y.
    const auto [left, right] = sideBySideVisualPatches(diff, false, VisualDiff::Location::revision);
    ASSERT_EQ(left.visualDiff.lineCount, 9);
    const auto blocks = DiffDocumentScheme::makeBlocks(&left, DiffViewMode::sideBySideOld);
    EXPECT_EQ(blocks, (std::vector<Block>{{2.0 / 9, 1.0 / 9, red, true},
                                          {2.0 / 9, 2.0 / 9, green, false},
                                          {7.0 / 9, 1.0 / 9, green, false}}));
    EXPECT_EQ(DiffDocumentScheme::makeBlocks(&right, DiffViewMode::sideBySideNew), blocks);
}

TEST(DiffDocumentSchemeBlocksTest, ContextOnlyGroupsHaveNoMark) {
    // The last group of the hunk holds a context line only; its deleted lines would start past the
    // chunk's last line.
    const auto diff = tarn::test::handMadeDiff({"a\n", "b\n", "c\n"},
                                               {Chunk(1, 2, 1, 2, std::nullopt,
                                                      {SubChunk({0, 0}, {0, 1}, {1, 2}, {2, 2}, {}),
                                                       SubChunk({2, 3}, {3, 3}, {3, 3}, {3, 3}, {})})});
    for (const DiffViewMode mode :
         {DiffViewMode::split, DiffViewMode::sideBySideOld, DiffViewMode::sideBySideNew}) {
        const VisualPatch patch =
            mode == DiffViewMode::split
                ? splitVisualPatch(diff, true, VisualDiff::Location::revision)
                : (mode == DiffViewMode::sideBySideOld
                       ? sideBySideVisualPatches(diff, true, VisualDiff::Location::revision).first
                       : sideBySideVisualPatches(diff, true, VisualDiff::Location::revision).second);
        EXPECT_EQ(DiffDocumentScheme::makeBlocks(&patch, mode).size(), 2u);
    }

    // A group whose lines lie outside its chunk's lines gives no mark, and nothing is read there.
    VisualPatch broken = splitVisualPatch(diff, true, VisualDiff::Location::revision);
    broken.visualDiff.visualChunks.front().visualSubChunks.front().deletedLines = IndexRange{5000, 5001};
    EXPECT_TRUE(DiffDocumentScheme::makeBlocks(&broken, DiffViewMode::split).empty());
}

TEST(DiffDocumentSchemeBlocksTest, Rectangles) {
    const QRectF bounds(0, 0, 15, 1000);
    const Block removed{0.25, 0.5, DiffDocumentScheme::deletedColor(), true};
    const Block added{0.25, 0.5, DiffDocumentScheme::addedColor(), false};
    // At the right edge, 2 points from it; in a column the deleted mark stands left of the added one.
    EXPECT_EQ(DiffDocumentScheme::blockRect(removed, bounds, DiffViewMode::split), QRectF(6, 250, 7, 500));
    EXPECT_EQ(DiffDocumentScheme::blockRect(added, bounds, DiffViewMode::sideBySideOld),
              QRectF(9, 250, 4, 500));
    EXPECT_EQ(DiffDocumentScheme::blockRect(removed, bounds, DiffViewMode::sideBySideNew),
              QRectF(5, 250, 4, 500));
    // A one-line change of a long document is 2 points high, growing upwards from its bottom edge.
    const Block tiny{0.5, 0.0001, DiffDocumentScheme::addedColor(), false};
    EXPECT_EQ(DiffDocumentScheme::blockRect(tiny, bounds, DiffViewMode::split), QRectF(6, 498.1, 7, 2));
}

} // namespace

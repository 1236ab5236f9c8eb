/*
 * Checks which old and new line numbers a LineNumbersMap gives to the rows of a visual diff. Each
 * case writes diff text by hand, parses it, splits it into one unified patch or a left and right
 * pair, and passes the patch's visualDiff to the map. The expected pairs hold the old number
 * first, with none where a row has no line on that side, as for hunk headers.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "Models/Diff/LineNumbersMap.h"
#include "Models/Diff/VisualPatch.h"

namespace {

using tarn::test::parsedDiff;
using Numbers = LineNumbersMap::SourceLineNumbers;

constexpr std::optional<int64_t> none = std::nullopt;

const std::string kHead = "diff --git tarnSrcPrefix/a.txt tarnDstPrefix/a.txt\n";
const std::string kIndex =
    "index 1111111111111111111111111111111111111111..2222222222222222222222222222222222222222";

// Uses a fresh map for each call, so no result depends on an earlier update, and returns the rows
// by value because the map is local.
std::vector<Numbers> mapOf(const VisualPatch& patch) {
    LineNumbersMap map;
    map.update(&patch.visualDiff);
    return map.visualLines();
}

int digitsOf(const VisualPatch& patch) {
    LineNumbersMap map;
    map.update(&patch.visualDiff);
    return map.numberOfDigits();
}

TEST(LineNumbersMapTest, EmptyWithoutLines) {
    LineNumbersMap map;
    map.update(nullptr);
    EXPECT_TRUE(map.visualLines().empty());
    EXPECT_EQ(map.numberOfDigits(), 0);

    // A diff with an index line but no hunks yields no rows at all, not even a header row.
    const VisualPatch empty =
        splitVisualPatch(parsedDiff(kHead + kIndex + " 100644\n"), false, VisualDiff::Location::revision);
    map.update(&empty.visualDiff);
    EXPECT_TRUE(map.visualLines().empty());
    EXPECT_EQ(map.numberOfDigits(), 0);

    // A new map replaces the old one; no diff empties it.
    const VisualPatch lines = splitVisualPatch(
        parsedDiff(kHead + "new file mode 100644\n" + kIndex + "\n@@ -0,0 +1,2 @@\n+a\n+b\n"), false,
        VisualDiff::Location::revision);
    map.update(&lines.visualDiff);
    // One hunk header row plus two added lines.
    EXPECT_EQ(map.visualLines().size(), 3u);
    map.update(nullptr);
    EXPECT_TRUE(map.visualLines().empty());
}

TEST(LineNumbersMapTest, NewFileHasNewNumbersOnly) {
    std::string hunk = "@@ -0,0 +1,12 @@\n";
    for (int line = 1; line <= 12; ++line)
        hunk += "+line\n";
    const VisualPatch patch =
        splitVisualPatch(parsedDiff(kHead + "new file mode 100644\n" + kIndex + "\n" + hunk), false,
                         VisualDiff::Location::revision);
    const std::vector<Numbers> numbers = mapOf(patch);
    // The header takes row 0, so added line n sits at row n, which the loop below relies on.
    ASSERT_EQ(numbers.size(), 13u);
    EXPECT_EQ(numbers[0], (Numbers{none, none}));
    for (int64_t line = 1; line <= 12; ++line)
        EXPECT_EQ(numbers[line], (Numbers{none, line}));
    EXPECT_EQ(digitsOf(patch), 2);
}

TEST(LineNumbersMapTest, NumbersFollowTheHunkHeaders) {
    // The second hunk restarts both counts at 2000. Deleting x advances only the old count, so y
    // is 2001 on the old side and 2000 on the new.
    const auto diff = parsedDiff(kHead + kIndex +
                                 " 100644\n@@ -998,3 +998,3 @@\n a\n b\n c\n@@ -2000,2 +2000,1 @@\n-x\n y\n");
    const VisualPatch patch = splitVisualPatch(diff, false, VisualDiff::Location::revision);
    EXPECT_EQ(
        mapOf(patch),
        (std::vector<Numbers>{
            {none, none}, {998, 998}, {999, 999}, {1000, 1000}, {none, none}, {2000, none}, {2001, 2000}}));
    EXPECT_EQ(digitsOf(patch), 4);
}

TEST(LineNumbersMapTest, SideBySideColumnsNumberTheirOwnLines) {
    // Old a b c d, new a x y z d: the change replaces two lines with three.
    const auto diff = parsedDiff(kHead + kIndex + " 100644\n@@ -1,4 +1,5 @@\n a\n-b\n-c\n+x\n+y\n+z\n d\n" +
                                 "\\ No newline at end of file\n");
    // Two deletions face three additions, so the left column gets one unnumbered filler row, which
    // puts d at row 5 in both columns. Unchanged lines carry both numbers in either column: d is
    // {4, 5}.
    const auto [left, right] = sideBySideVisualPatches(diff, false, VisualDiff::Location::revision);
    // Header, a, b, c, alignment, d, pragma.
    EXPECT_EQ(mapOf(left),
              (std::vector<Numbers>{
                  {none, none}, {1, 1}, {2, none}, {3, none}, {none, none}, {4, 5}, {none, none}}));
    // Header, a, x, y, z, d, pragma.
    EXPECT_EQ(
        mapOf(right),
        (std::vector<Numbers>{{none, none}, {1, 1}, {none, 2}, {none, 3}, {none, 4}, {4, 5}, {none, none}}));
}

} // namespace

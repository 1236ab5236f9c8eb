#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "Models/Diff/PartialDiff.h"
#include "Models/Diff/UnifiedDiffExport.h"

namespace {

using tarn::test::parsedDiff;
using Kind = PartialDiffKind;
using Option = SubChunk::NoNewLineAtEndOfFile;

const std::string kHead = "diff --git tarnSrcPrefix/a.txt tarnDstPrefix/a.txt\n";
const std::string kIndex =
    "index 1111111111111111111111111111111111111111..2222222222222222222222222222222222222222";

std::shared_ptr<const Diff> modified(const std::string& hunks) {
    return parsedDiff(kHead + kIndex + " 100644\n--- tarnSrcPrefix/a.txt\n+++ tarnDstPrefix/a.txt\n" + hunks);
}

// The hunks of a diff as the exporter writes them; "none" without a diff.
std::string hunksOf(const std::shared_ptr<const Diff>& diff) {
    if (!diff)
        return "none";
    const std::string text = unifiedDiffString(*diff).toStdString();
    const size_t first = text.find("@@");
    return first == std::string::npos ? "" : text.substr(first);
}

TEST(PartialDiffTest, StagingKeepsUnchosenDeletionsAsContext) {
    // Lines: c 0, d1 1, d2 2, a1 3.
    const auto diff = modified("@@ -1,3 +1,2 @@\n c\n-d1\n-d2\n+a1\n");
    const std::vector<int64_t> chosen{3};
    EXPECT_EQ(hunksOf(partialDiff(*diff, chosen, Kind::stage)), "@@ -1,3 +1,4 @@\n c\n d1\n d2\n+a1\n");
    // An unchosen deletion after a chosen one stands after the group's changes.
    const std::vector<int64_t> first{1, 3};
    EXPECT_EQ(hunksOf(partialDiff(*diff, first, Kind::stage)), "@@ -1,3 +1,3 @@\n c\n-d1\n+a1\n d2\n");
}

TEST(PartialDiffTest, LinesKeepTheOrderOfTheMatchedSide) {
    // Lines: c 0, d1 1, d2 2, d3 3, a1 4, a2 5, a3 6.
    const auto diff = modified("@@ -1,4 +1,4 @@\n c\n-d1\n-d2\n-d3\n+a1\n+a2\n+a3\n");
    // An unchosen deletion between chosen ones stays between them: the change is cut in two groups.
    const std::vector<int64_t> deletions{1, 3, 4};
    const auto staged = partialDiff(*diff, deletions, Kind::stage);
    EXPECT_EQ(hunksOf(staged), "@@ -1,4 +1,3 @@\n c\n-d1\n d2\n-d3\n+a1\n");
    EXPECT_EQ(staged->chunks().front().subChunks().size(), 2u);
    // Unstaging matches the new side: an unchosen addition between chosen ones stays between them.
    const std::vector<int64_t> additions{4, 6};
    EXPECT_EQ(hunksOf(partialDiff(*diff, additions, Kind::unstage)), "@@ -1,2 +1,4 @@\n c\n+a1\n a2\n+a3\n");
    // Discarding matches the working tree, where the additions are.
    EXPECT_EQ(hunksOf(partialDiff(*diff, additions, Kind::discard)), "@@ -1,4 +1,2 @@\n c\n-a1\n a2\n-a3\n");
    // The copy keeps the old side's order.
    const std::vector<int64_t> copied{1, 3};
    EXPECT_EQ(hunksOf(copyPatchDiff(*diff, copied)), "@@ -2,3 +1,1 @@\n-d1\n d2\n-d3\n");
}

TEST(PartialDiffTest, UnstagingKeepsUnchosenAdditionsAsContext) {
    // Lines: c 0, d1 1, a1 2, a2 3.
    const auto diff = modified("@@ -1,2 +1,3 @@\n c\n-d1\n+a1\n+a2\n");
    const std::vector<int64_t> chosen{1};
    EXPECT_EQ(hunksOf(partialDiff(*diff, chosen, Kind::unstage)), "@@ -1,4 +1,3 @@\n c\n-d1\n a1\n a2\n");
    const std::vector<int64_t> second{3};
    EXPECT_EQ(hunksOf(partialDiff(*diff, second, Kind::unstage)), "@@ -1,2 +1,3 @@\n c\n a1\n+a2\n");
}

TEST(PartialDiffTest, DiscardingReversesTheChosenChange) {
    // Lines: c 0, d1 1, a1 2, a2 3; the hunk stands at line 5 of the index and line 8 of the working tree.
    const auto diff = modified("@@ -5,2 +8,3 @@\n c\n-d1\n+a1\n+a2\n");
    const std::vector<int64_t> all{1, 2};
    const auto discard = partialDiff(*diff, all, Kind::discard);
    // Written against the working tree: it starts where the working tree's side of the hunk starts.
    EXPECT_EQ(hunksOf(discard), "@@ -8,3 +8,3 @@\n c\n-a1\n+d1\n a2\n");

    // The last added line without a line break becomes the last deleted line, marked.
    const auto lastLine = modified("@@ -1,1 +1,1 @@\n-x\n+y\n\\ No newline at end of file\n");
    const std::vector<int64_t> added{1};
    const auto reversed = partialDiff(*lastLine, added, Kind::discard);
    ASSERT_TRUE(reversed);
    EXPECT_EQ(reversed->chunks().front().subChunks().front().noNewLineAtEndOfFile(), Option::deleted);
    EXPECT_EQ(hunksOf(reversed), "@@ -1,1 +1,0 @@\n-y\n\\ No newline at end of file\n");
}

TEST(PartialDiffTest, DiscardedHunksStartWhereTheWorkingTreeHasThem) {
    // Two hunks; the first adds two lines, so the working tree's lines of the second stand two lower.
    const auto diff = modified("@@ -1,1 +1,3 @@\n a\n+b\n+c\n@@ -10,2 +12,2 @@\n x\n-y\n+z\n");
    // Lines: a 0, b 1, c 2, x 3, y 4, z 5.
    const std::vector<int64_t> both{1, 5};
    EXPECT_EQ(hunksOf(partialDiff(*diff, both, Kind::discard)),
              "@@ -1,3 +1,2 @@\n a\n-b\n c\n@@ -12,2 +11,1 @@\n x\n-z\n");
    const std::vector<int64_t> second{5};
    EXPECT_EQ(hunksOf(partialDiff(*diff, second, Kind::discard)), "@@ -12,2 +12,1 @@\n x\n-z\n");
}

TEST(PartialDiffTest, NothingToApplyGivesNone) {
    const auto diff = modified("@@ -1,3 +1,3 @@\n c\n-d\n+a\n e\n");
    const std::vector<int64_t> context{0, 3};
    for (const Kind kind : {Kind::stage, Kind::unstage, Kind::discard})
        EXPECT_EQ(partialDiff(*diff, context, kind), nullptr);
    EXPECT_EQ(partialDiff(*diff, std::vector<int64_t>{}, Kind::stage), nullptr);
    EXPECT_EQ(copyPatchDiff(*diff, std::vector<int64_t>{}), nullptr);
    // The copy keeps them, and the deletion between them as context.
    EXPECT_EQ(hunksOf(copyPatchDiff(*diff, context)), "@@ -1,3 +1,3 @@\n c\n d\n e\n");
    // Indexes outside the diff choose nothing.
    const std::vector<int64_t> outside{-1, 4, 100};
    EXPECT_EQ(partialDiff(*diff, outside, Kind::stage), nullptr);
}

TEST(PartialDiffTest, UnchosenGroupsKeepTheirContextBefore) {
    // Two groups; only the second is chosen, so the first one's trailing context leads its group.
    const auto diff = modified("@@ -1,4 +1,4 @@\n-a\n+b\n c\n-d\n+e\n f\n");
    // Lines: a 0, b 1, c 2, d 3, e 4, f 5.
    const std::vector<int64_t> second{3, 4};
    const auto staged = partialDiff(*diff, second, Kind::stage);
    ASSERT_TRUE(staged);
    const SubChunk& first = staged->chunks().front().subChunks().front();
    EXPECT_EQ(first.preContext().size(), 2);
    EXPECT_EQ(first.postContext().size(), 0);
    EXPECT_EQ(hunksOf(staged), "@@ -1,4 +1,4 @@\n a\n c\n-d\n+e\n f\n");
    EXPECT_EQ(staged->lines(), (QStringList{"a\n", "c\n", "d\n", "e\n", "f\n"}));
}

TEST(PartialDiffTest, UnchosenLastLinesStayLastWithTheirMarker) {
    // Both versions end without a line break: x becomes y.
    const auto diff = modified("@@ -1,2 +1,2 @@\n c\n-x\n\\ No newline at end of file\n+y\n"
                               "\\ No newline at end of file\n");
    // Lines: c 0, x 1, y 2. Unstaging only the deletion: y, kept, follows x, which needs a line break.
    const std::vector<int64_t> deletion{1};
    EXPECT_EQ(hunksOf(partialDiff(*diff, deletion, Kind::unstage)),
              "@@ -1,3 +1,2 @@\n c\n-x\n y\n\\ No newline at end of file\n");
    // Staging only the addition: x, kept, is followed by y, so it gets a line break on the new side.
    const std::vector<int64_t> addition{2};
    EXPECT_EQ(
        hunksOf(partialDiff(*diff, addition, Kind::stage)),
        "@@ -1,2 +1,3 @@\n c\n-x\n\\ No newline at end of file\n+x\n+y\n\\ No newline at end of file\n");
    // An unchosen last group whose unchanged last line has no line break keeps that line's marker.
    const auto unchangedLast =
        modified("@@ -1,4 +1,4 @@\n-p\n+q\n a\n b\n-c\n+d\n e\n\\ No newline at end of file\n");
    // Lines: p 0, q 1, a 2, b 3, c 4, d 5, e 6.
    const std::vector<int64_t> first{0, 1};
    EXPECT_EQ(hunksOf(partialDiff(*unchangedLast, first, Kind::stage)),
              "@@ -1,5 +1,5 @@\n-p\n+q\n a\n b\n c\n e\n\\ No newline at end of file\n");
}

TEST(PartialDiffTest, NewAndDeletedFiles) {
    const auto added = parsedDiff(kHead + "new file mode 100755\n" + kIndex +
                                  "\n--- /dev/null\n+++ tarnDstPrefix/a.txt\n@@ -0,0 +1,2 @@\n+a\n+b\n");
    const std::vector<int64_t> second{1};
    // Staged: a new file with the chosen line and the file's own mode.
    const auto staged = partialDiff(*added, second, Kind::stage);
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->oldFilepath(), std::nullopt);
    EXPECT_EQ(staged->newFileMode(), FileMode{100755});
    EXPECT_EQ(hunksOf(staged), "@@ -0,0 +1,1 @@\n+b\n");
    // Unstaged or discarded: written against the existing file, named on both sides.
    for (const Kind kind : {Kind::unstage, Kind::discard}) {
        const auto cut = partialDiff(*added, second, kind);
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->oldFilepath(), QString("a.txt"));
        EXPECT_EQ(cut->newFilepath(), QString("a.txt"));
        EXPECT_EQ(cut->newFileMode(), FileMode{100755});
    }

    const auto deleted = parsedDiff(kHead + "deleted file mode 100755\n" + kIndex +
                                    "\n--- tarnSrcPrefix/a.txt\n+++ /dev/null\n@@ -1,2 +0,0 @@\n-a\n-b\n");
    // Staging part of a deletion keeps the file with the rest.
    const auto partStaged = partialDiff(*deleted, second, Kind::stage);
    ASSERT_TRUE(partStaged);
    EXPECT_EQ(partStaged->newFilepath(), QString("a.txt"));
    EXPECT_EQ(partStaged->newFileMode(), FileMode{100755});
    EXPECT_EQ(hunksOf(partStaged), "@@ -1,2 +1,1 @@\n a\n-b\n");
    // Staging all of it stays a deletion.
    const std::vector<int64_t> both{0, 1};
    EXPECT_EQ(partialDiff(*deleted, both, Kind::stage)->newFilepath(), std::nullopt);
    // Discarding part of it brings the file back with those lines.
    const auto restored = partialDiff(*deleted, second, Kind::discard);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->oldFilepath(), std::nullopt);
    EXPECT_EQ(restored->newFilepath(), QString("a.txt"));
    EXPECT_EQ(restored->oldFileMode(), std::nullopt);
    EXPECT_EQ(restored->newFileMode(), FileMode{100755});
    EXPECT_EQ(hunksOf(restored), "@@ -0,0 +1,1 @@\n+b\n");
}

TEST(PartialDiffTest, TheCopyStartsAtItsFirstLine) {
    // Lines: a 0, b 1, c 2, d 3, e 4.
    const auto diff = modified("@@ -10,4 +10,4 @@\n a\n b\n-c\n+d\n e\n");
    const std::vector<int64_t> second{1};
    EXPECT_EQ(hunksOf(copyPatchDiff(*diff, second)), "@@ -11,1 +11,1 @@\n b\n");
    // Unchosen deletions between the chosen lines become context; unchosen additions go.
    const std::vector<int64_t> around{1, 4};
    EXPECT_EQ(hunksOf(copyPatchDiff(*diff, around)), "@@ -11,3 +11,3 @@\n b\n c\n e\n");
    const std::vector<int64_t> change{2, 3};
    const auto copied = copyPatchDiff(*diff, change);
    EXPECT_EQ(hunksOf(copied), "@@ -12,1 +11,1 @@\n-c\n+d\n");
    EXPECT_EQ(copied->oldFilepath(), diff->oldFilepath());
}

} // namespace

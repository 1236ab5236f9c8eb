#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "Models/Diff/DiffTextViewScrollPositionCache.h"
#include "Models/Diff/VisualPatch.h"

namespace {

using tarn::test::parsedDiff;
using Cache = DiffTextViewScrollPositionCache;
using Position = Cache::Position;
using Target = Cache::Target;
using Location = VisualDiff::Location;

constexpr std::optional<int64_t> none = std::nullopt;

std::string titled(const std::string& path, const std::string& dstObject) {
    return "diff --git tarnSrcPrefix/" + path + " tarnDstPrefix/" + path + "\nindex " + std::string(40, '1') +
           ".." + dstObject + " 100644\n";
}

// Old 1 2 3 4 5 ... 20 30 31, new 1 2 X 4 5 ... 20 Y 30 31 (line 3 replaced; Y added before old line 30).
const std::string kHunks = "@@ -1,5 +1,5 @@\n 1\n 2\n-3\n+X\n 4\n 5\n@@ -20,2 +20,3 @@\n 20\n+Y\n 30\n";

std::shared_ptr<const Diff> diffAt(const std::string& path = "a.txt",
                                   const std::string& blob = std::string(40, '2')) {
    return parsedDiff(titled(path, blob) + kHunks);
}

// The character where the display line showing text starts; lines are unique in these texts.
int64_t characterOf(const VisualPatch& patch, const QString& text) {
    for (const VisualChunk& chunk : patch.visualDiff.visualChunks) {
        for (const VisualLine& line : chunk.visualLines) {
            if (tarn::test::textOf(patch, line.charRange) == text + "\n")
                return line.charRange.lowerBound;
        }
    }
    ADD_FAILURE() << text.toStdString();
    return -1;
}

TEST(DiffTextViewScrollPositionCacheTest, Keys) {
    const auto revision =
        splitVisualPatch(diffAt("dir/a.txt", std::string(40, 'b')), false, Location::revision);
    EXPECT_EQ(Cache::key(revision.visualDiff), QString(40, 'b') + "_dir/a.txt");
    EXPECT_EQ(Cache::key(splitVisualPatch(diffAt(), false, Location::staged).visualDiff), "staged_a.txt");
    EXPECT_EQ(Cache::key(splitVisualPatch(diffAt(), false, Location::unstaged).visualDiff), "unstaged_a.txt");
    // A new file without an index line: forty zeros for its blob; a deletion is named by its old path.
    const auto added =
        parsedDiff("diff --git tarnSrcPrefix/n.txt tarnDstPrefix/n.txt\nnew file mode 100644\n");
    EXPECT_EQ(Cache::key(splitVisualPatch(added, false, Location::revision).visualDiff),
              QString(40, '0') + "_n.txt");
    const auto renamed =
        parsedDiff("diff --git tarnSrcPrefix/old.txt tarnDstPrefix/new.txt\nsimilarity index 100%\n");
    EXPECT_EQ(Cache::key(splitVisualPatch(renamed, false, Location::staged).visualDiff), "staged_old.txt");
    EXPECT_EQ(Cache::key(VisualDiff{}), std::nullopt);
}

TEST(DiffTextViewScrollPositionCacheTest, PositionsAreFileLines) {
    const VisualPatch patch = splitVisualPatch(diffAt(), false, Location::revision);
    const VisualDiff& visual = patch.visualDiff;
    struct Case {
        QString line;
        Position position;
    };
    const std::vector<Case> cases{
        {"2", {2, 2, 3.5}},    {"3", {3, none, 3.5}},  {"X", {none, 3, 3.5}}, {"4", {4, 4, 3.5}},
        {"20", {20, 20, 3.5}}, {"Y", {none, 21, 3.5}}, {"30", {21, 22, 3.5}},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(scrollPosition(visual, characterOf(patch, testCase.line), 3.5), testCase.position)
            << testCase.line.toStdString();
        // And back to the same line.
        EXPECT_EQ(characterIndex(visual, testCase.position),
                  (Target{characterOf(patch, testCase.line), 3.5}));
    }
    // A hunk header stands for the line before its hunk, and a position there lands on the header.
    const CharRange header = *visual.visualChunks[1].headerCharRange;
    EXPECT_EQ(scrollPosition(visual, header.lowerBound + 2, 1), (Position{19, 19, 1}));
    EXPECT_EQ(characterIndex(visual, Position{19, 19, 1}), (Target{header.lowerBound, 1}));
    EXPECT_EQ(scrollPosition(visual, 0, 0), (Position{0, 0, 0}));
    EXPECT_EQ(scrollPosition(visual, visual.charRange.upperBound, 0), std::nullopt);
    // A line that is gone lands on the next one at or after it; past every line, nowhere.
    EXPECT_EQ(characterIndex(visual, Position{10, none, 0}), (Target{header.lowerBound, 0}));
    EXPECT_EQ(characterIndex(visual, Position{none, 40, 0}), std::nullopt);
    EXPECT_EQ(characterIndex(visual, Position{none, none, 0}), std::nullopt);
}

TEST(DiffTextViewScrollPositionCacheTest, DefaultLandingPlace) {
    EXPECT_EQ(defaultScrollCharacter(splitVisualPatch(diffAt(), false, Location::revision).visualDiff), 0);
    // Without hunk headers: the first line of the first change block.
    const VisualPatch entire = splitVisualPatch(
        parsedDiff(titled("a.txt", std::string(40, '2')) + "@@ -1,6 +1,6 @@\n 1\n 2\n 3\n 4\n-5\n+6\n"), true,
        Location::revision);
    EXPECT_EQ(defaultScrollCharacter(entire.visualDiff), characterOf(entire, "3"));
    EXPECT_EQ(defaultScrollCharacter(VisualDiff{}), std::nullopt);
}

TEST(DiffTextViewScrollPositionCacheTest, SplitAndSideBySideShareAPosition) {
    Cache cache;
    const VisualPatch split = splitVisualPatch(diffAt(), false, Location::unstaged);
    cache.savePosition(split.visualDiff, characterOf(split, "X"), 4.0);
    EXPECT_EQ(cache.position(split.visualDiff), (Position{none, 3, 4.0}));

    // The same file's side-by-side pair comes back to new line 3 on the right.
    const auto [left, right] = sideBySideVisualPatches(diffAt(), false, Location::unstaged);
    EXPECT_EQ(cache.restoreTarget(left.visualDiff, right.visualDiff),
              (Cache::PairTarget{true, Target{characterOf(right, "X"), 4.0}}));

    // The pair saves the old line from the left and the new line from the right.
    cache.savePosition(left.visualDiff, characterOf(left, "20"), 2.0, right.visualDiff,
                       characterOf(right, "Y"), 9.0);
    EXPECT_EQ(cache.position(left.visualDiff), (Position{20, 21, 2.0}));
    EXPECT_EQ(cache.restoreTarget(left.visualDiff, right.visualDiff),
              (Cache::PairTarget{false, Target{characterOf(left, "20"), 2.0}}));
    // And the split text comes back to the line that was on top.
    EXPECT_EQ(cache.restoreTarget(split.visualDiff), (Target{characterOf(split, "20"), 2.0}));
}

TEST(DiffTextViewScrollPositionCacheTest, DiffsKeepPositionsOfTheirOwn) {
    Cache cache;
    const VisualPatch staged = splitVisualPatch(diffAt(), false, Location::staged);
    const VisualPatch unstaged = splitVisualPatch(diffAt(), false, Location::unstaged);
    cache.savePosition(staged.visualDiff, characterOf(staged, "4"), 0);
    EXPECT_EQ(cache.restoreTarget(staged.visualDiff), (Target{characterOf(staged, "4"), 0}));
    // Nothing stored: the first hunk header.
    EXPECT_EQ(cache.restoreTarget(unstaged.visualDiff), (Target{0, 0}));

    // A commit's diff at another blob of the same path starts at the default place.
    const VisualPatch first =
        splitVisualPatch(diffAt("a.txt", std::string(40, '3')), false, Location::revision);
    const VisualPatch second =
        splitVisualPatch(diffAt("a.txt", std::string(40, '4')), false, Location::revision);
    cache.savePosition(first.visualDiff, characterOf(first, "Y"), 0);
    EXPECT_EQ(cache.restoreTarget(second.visualDiff), (Target{0, 0}));
    EXPECT_EQ(cache.restoreTarget(first.visualDiff), (Target{characterOf(first, "Y"), 0}));
    // A pair without a stored position lands on the first hunk.
    const auto [left, right] = sideBySideVisualPatches(diffAt("b.txt"), false, Location::revision);
    EXPECT_EQ(cache.restoreTarget(left.visualDiff, right.visualDiff),
              (Cache::PairTarget{false, Target{0, 0}}));

    // A diff without paths stores nothing and lands on its default place.
    VisualDiff pathless = staged.visualDiff;
    pathless.node = nullptr;
    cache.savePosition(pathless, characterOf(staged, "4"), 0);
    EXPECT_EQ(cache.position(pathless), std::nullopt);
}

TEST(DiffTextViewScrollPositionCacheTest, FortyPositionsAreKept) {
    Cache cache;
    std::vector<VisualPatch> patches;
    for (int index = 0; index <= 40; ++index)
        patches.push_back(
            splitVisualPatch(diffAt("f" + std::to_string(index) + ".txt"), false, Location::staged));
    for (const VisualPatch& patch : patches)
        cache.savePosition(patch.visualDiff, characterOf(patch, "4"), 0);
    EXPECT_EQ(cache.position(patches[0].visualDiff), std::nullopt);
    EXPECT_EQ(cache.position(patches[1].visualDiff), (Position{4, 4, 0}));
    EXPECT_EQ(cache.position(patches[40].visualDiff), (Position{4, 4, 0}));
    // The look-up made the second one the most recently used, so the third goes next.
    cache.savePosition(patches[0].visualDiff, characterOf(patches[0], "4"), 0);
    EXPECT_EQ(cache.position(patches[2].visualDiff), std::nullopt);
    EXPECT_EQ(cache.position(patches[1].visualDiff), (Position{4, 4, 0}));
    EXPECT_EQ(cache.position(patches[0].visualDiff), (Position{4, 4, 0}));
}

} // namespace

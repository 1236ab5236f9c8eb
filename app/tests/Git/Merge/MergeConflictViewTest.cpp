/*
 * Checks how a merge model is laid out as text for the local, remote and merged panes, and how
 * edits made through a pane reach the model. Each test parses a small combined diff and builds
 * views with character ranges, row numbers and styles. Choosing, inserting, removing or replacing
 * through a view changes the model, so a new view is built to see the outcome. With alignment on,
 * filler rows pad shorter chunks so that the panes line up. The last test calls the highlighting
 * step directly, one chunk at a time.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Merge/MergeConflictParser.h"
#include "Git/Merge/MergeConflictView.h"
#include "TextPrinting.h"

namespace {

using Part = MergeConflictPart;
using Style = MergeTextStyle;
using Styled = MergeConflictView::StyleRun;

// The hunk header is put in front so that the body's first two columns are read as change marks.
// EXPECT is used because an ASSERT cannot stand in a function that returns a value.
std::shared_ptr<MergeConflict> parse(const QString& body, bool noNewLine = false) {
    const auto model =
        MergeConflictParser().parse("f", QStringLiteral("@@@ -1 -1 +1 @@@\n") + body, noNewLine);
    EXPECT_TRUE(model) << body.toStdString();
    return model;
}

// A plus in the second column marks a local line and one in the first a remote line, so local has
// l1 and l2 against r1. The model gets three chunks, and the conflict has index 1.
const char* const kTwoAgainstOne = "  a\n++<<<<<<< HEAD\n +l1\n +l2\n++=======\n+ r1\n++>>>>>>> topic\n  z\n";

// These are row numbers and not character positions, so they can be compared between panes whose
// texts differ in length.
std::vector<CharRange> chunkRanges(const MergeConflictView& view) {
    std::vector<CharRange> rows;
    for (const auto& chunk : view.chunks)
        rows.push_back(chunk.lineRange);
    return rows;
}

TEST(MergeConflictViewTest, AnUnresolvedConflictAligned) {
    const auto model = parse(kTwoAgainstOne);
    const MergeConflictView local = createView(model, Part::local, true);
    const MergeConflictView remote = createView(model, Part::remote, true);
    const MergeConflictView merged = createView(model, Part::merged, true);
    // The conflict is two rows high because the local side has two lines. The remote pane adds one
    // empty row, and the merged pane, still without a result, shows the placeholder and one empty
    // row.
    EXPECT_EQ(local.string, "a\nl1\nl2\nz\n");
    EXPECT_EQ(remote.string, "a\nr1\n\nz\n");
    EXPECT_EQ(merged.string, "a\n--- Merge Conflict ---\n\nz\n");
    EXPECT_EQ(local.styles,
              (std::vector<Styled>{{{2, 5}, Style::mergeLocalLine}, {{5, 8}, Style::mergeLocalLine}}));
    EXPECT_EQ(remote.styles,
              (std::vector<Styled>{{{2, 5}, Style::mergeRemoteLine}, {{5, 6}, Style::diffAlignmentLine}}));
    // The placeholder has 22 characters and a line feed, so it runs from 2 to 25; the filler after
    // it is the single line feed from 25 to 26.
    EXPECT_EQ(merged.styles, (std::vector<Styled>{{{2, 25}, Style::mergeUnmergedLine},
                                                  {{25, 26}, Style::mergeUnmergedLine}}));
    // Equal row ranges are what keeps the panes level: a in row 0, the conflict in rows 1 and 2, z
    // in row 3.
    EXPECT_EQ(chunkRanges(local), chunkRanges(remote));
    EXPECT_EQ(chunkRanges(local), chunkRanges(merged));
    EXPECT_EQ(merged.range, (CharRange{0, 28}));
    // Filler rows are never a line of the text.
    EXPECT_EQ(merged.line(3), nullptr);
    EXPECT_TRUE(merged.intersectsAlignmentLine(3, 3));
    EXPECT_FALSE(merged.intersectsAlignmentLine(0, 1));
    // z starts at 26, right after the filler, and is found as a real line again.
    ASSERT_NE(merged.line(26), nullptr);
    EXPECT_EQ(merged.line(26)->origin->text(), "z\n");
}

TEST(MergeConflictViewTest, ChoosingAndClearingWholeChunks) {
    const auto model = parse(kTwoAgainstOne);
    // The view is a temporary, yet the choice lasts because it is made in the model that the view
    // points to.
    createView(model, Part::remote, true).chunks[1].selectAll();
    MergeConflictView merged = createView(model, Part::merged, true);
    // One remote line is chosen, but the conflict stays two rows high for the local side, hence
    // the empty row after r1.
    EXPECT_EQ(merged.string, "a\nr1\n\nz\n");
    EXPECT_EQ(merged.styles,
              (std::vector<Styled>{{{2, 5}, Style::mergeRemoteLine}, {{5, 6}, Style::diffAlignmentLine}}));
    // The local pane's lines follow those chosen already.
    createView(model, Part::local, true).chunks[1].selectAll();
    EXPECT_EQ(model->resultText(), "a\nr1\nl1\nl2\nz\n");
    // Deselecting one side takes out only its own lines; l1 and l2 keep their order.
    createView(model, Part::remote, true).chunks[1].deselectAll();
    EXPECT_EQ(model->resultText(), "a\nl1\nl2\nz\n");
}

TEST(MergeConflictViewTest, UnalignedAndEmptySides) {
    const auto model = parse("  a\n++<<<<<<< HEAD\n++=======\n+ r\n++>>>>>>> topic\n");
    // A side without lines still gets a visible row in its pane, 14 characters long with its line
    // feed, hence the style from 2 to 16.
    EXPECT_EQ(createView(model, Part::local, true).string, "a\n--- empty ---\n");
    EXPECT_EQ(createView(model, Part::local, true).styles,
              (std::vector<Styled>{{{2, 16}, Style::mergeLocalLine}}));
    // Without alignment an unresolved conflict adds no placeholder to the merged text.
    EXPECT_EQ(createView(model, Part::merged, false).string, "a\n");
    createView(model, Part::local, false).chunks[1].selectAll();
    const MergeConflictView merged = createView(model, Part::merged, false);
    EXPECT_EQ(merged.string, "a\n");
    // The text is the same as before the choice, so the chosen empty side shows only as a line of
    // zero width in the chunk.
    ASSERT_EQ(merged.chunks[1].lines.size(), 1u);
    EXPECT_TRUE(merged.chunks[1].lines.front().range.isEmpty());
}

TEST(MergeConflictViewTest, ATypedLineInContextGetsFillersElsewhere) {
    const auto model = parse("  a\n  b\n");
    // Position 2 is the start of "b", so the typed line goes between the two context lines of the
    // same chunk.
    createView(model, Part::merged, true).insert(2, "typed\n");
    EXPECT_EQ(createView(model, Part::merged, true).string, "a\ntyped\nb\n");
    // The filler is added at the end of the chunk and not beside the typed line, so it follows b,
    // at 4 to 5.
    EXPECT_EQ(createView(model, Part::local, true).string, "a\nb\n\n");
    EXPECT_EQ(createView(model, Part::remote, true).styles,
              (std::vector<Styled>{{{4, 5}, Style::diffAlignmentLine}}));
}

TEST(MergeConflictViewTest, ChangesAreColouredByKind) {
    const auto model = parse("- x\n+ y\n");
    // The local pane shows the old line as removed while the merged pane shows its replacement as
    // added; both texts are two characters long.
    EXPECT_EQ(createView(model, Part::local, true).styles,
              (std::vector<Styled>{{{0, 2}, Style::mergeRemovedLine}}));
    EXPECT_EQ(createView(model, Part::merged, true).styles,
              (std::vector<Styled>{{{0, 2}, Style::mergeAddedLine}}));
}

TEST(MergeConflictViewTest, NoFinalNewline) {
    const auto model = parse("  a\n+ x\n", true);
    const MergeConflictView merged = createView(model, Part::merged, true);
    EXPECT_EQ(merged.string, "a\nx");
    EXPECT_EQ(merged.range, (CharRange{0, 3}));
    EXPECT_EQ(merged.styles, (std::vector<Styled>{{{2, 3}, Style::mergeAddedLine}}));
    // The last line's range still counts the line feed that the text lacks, so it ends at 4, while
    // the view's range and the style stop at 3.
    EXPECT_EQ(merged.chunks.back().lines.back().range, (CharRange{2, 4}));
}

TEST(MergeConflictViewTest, LinesInARange) {
    const auto model = parse("  abc\n  def\n  ghi\n");
    const MergeConflictView view = createView(model, Part::merged, true);
    // Lines are numbered from 0. Here they cover 0 to 4, 4 to 8 and 8 to 12.
    const auto numbers = [&view](int64_t lower, int64_t upper) {
        std::vector<int64_t> found;
        for (const auto* line : view.lines(lower, upper))
            found.push_back(line->lineNumber);
        return found;
    };
    EXPECT_EQ(numbers(0, 3), (std::vector<int64_t>{0}));
    // A range that ends where the next line begins takes that line too.
    EXPECT_EQ(numbers(2, 4), (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(numbers(5, 9), (std::vector<int64_t>{1, 2}));
    // 12 is the end of the text, behind the last line feed, and no line is found there.
    EXPECT_EQ(numbers(12, 12), (std::vector<int64_t>{}));
}

// The merged pane's text after one edit of a context of the given lines.
QString afterEdit(const QString& body, const std::function<void(const MergeConflictView&)>& edit) {
    const auto model = parse(body);
    edit(createView(model, Part::merged, true));
    return model->resultText();
}

TEST(MergeConflictViewTest, RemovingText) {
    const QString lines = "  abc\n  def\n";
    // Removing a line feed joins the line with the next one: 2 to 4 takes "c\n" and gives
    // "abdef\n". The range 0 to 4 takes a whole line, so nothing is joined, and 2 to 8 takes the
    // last line feed too, which leaves "ab" without one.
    const std::tuple<int64_t, int64_t, const char*> cases[] = {
        {2, 4, "abdef\n"},   {2, 5, "abef\n"}, {0, 4, "def\n"},
        {1, 2, "ac\ndef\n"}, {2, 8, "ab"},     {3, 4, "abcdef\n"},
    };
    for (const auto& [lower, upper, expected] : cases) {
        EXPECT_EQ(afterEdit(lines, [&](const MergeConflictView& view) { view.removeRange(lower, upper); }),
                  expected)
            << lower << ".." << upper;
    }
    // The line break of the only line goes without a join with itself.
    EXPECT_EQ(afterEdit("  abc\n", [](const MergeConflictView& view) { view.removeRange(3, 4); }), "abc");
}

TEST(MergeConflictViewTest, InsertingText) {
    // Text with several line feeds is split into several lines: "p\nq\nr" at 1 gives "ap\n", "q\n"
    // and "rbc\n". A typed "\n" stays as it is in a CR LF line, and the remainder keeps its
    // "\r\n".
    const std::tuple<const char*, int64_t, const char*, const char*> cases[] = {
        {"  abc\n", 1, "x", "axbc\n"},
        {"  abc\n", 1, "x\n", "ax\nbc\n"},
        {"  abc\n", 1, "p\nq\nr", "ap\nq\nrbc\n"},
        {"  ab\r\n", 1, "x", "axb\r\n"},
        {"  ab\r\n", 1, "x\ny", "ax\nyb\r\n"},
        {"  ab\r\n", 2, "x", "abx\r\n"},
        // At the very end, after the last line break: new last lines.
        {"  abc\n", 4, "x", "abc\nx"},
        {"  abc\n", 4, "x\ny\n", "abc\nx\ny\n"},
        {"  abc\r\n", 5, "x", "abc\r\nx"},
    };
    for (const auto& [body, position, inserted, expected] : cases) {
        EXPECT_EQ(afterEdit(body, [&](const MergeConflictView& view) { view.insert(position, inserted); }),
                  expected)
            << body << " + " << inserted;
    }
    // A second key at the end goes into the new last line, which has no line break of its own.
    const auto typed = parse("  abc\n");
    createView(typed, Part::merged, true).insert(4, "x");
    createView(typed, Part::merged, true).insert(5, "y");
    EXPECT_EQ(typed->resultText(), "abc\nxy");
    EXPECT_EQ(createView(typed, Part::merged, true).string, "abc\nxy");
    tarn::test::LogCapture log;
    // 9 is past the 4 characters of the text, so the insertion is logged and dropped, not moved to
    // the end.
    EXPECT_EQ(afterEdit("  abc\n", [](const MergeConflictView& view) { view.insert(9, "x"); }), "abc\n");
    EXPECT_EQ(log.linesContaining("can't find line with location 9").size(), 1u);
    // Typing in a CR LF line keeps it one line of the result, before its carriage return too.
    const auto model = parse("  ab\r\n");
    createView(model, Part::merged, true).insert(1, "x");
    // After the first insertion the text is "axb\r\n", so 3 is the place just before the carriage
    // return.
    createView(model, Part::merged, true).insert(3, "y");
    EXPECT_EQ(model->chunks.front()->resultLines.size(), 1u);
    EXPECT_EQ(model->resultText(), "axby\r\n");
}

TEST(MergeConflictViewTest, TextOverTheEndOfAChunksLastLineLeavesItItsLineEnd) {
    // In the first case 4 to 8 is all of "def\n" and "x" brings no line end, so the old one is put
    // back. "p\nq\n" brings its own and gets no second one. In the CR LF file a typed "x\n" ends
    // up as "x\r\n", with a single line end.
    const std::tuple<const char*, int64_t, int64_t, const char*, const char*> cases[] = {
        {"  abc\n  def\n", 4, 8, "x", "abc\nx\n"},
        {"  abc\n  def\n", 4, 8, "p\nq\n", "abc\np\nq\n"},
        {"  abc\n  def\n", 6, 8, "x", "abc\ndex\n"},
        {"  abc\n  def\n", 7, 8, "x", "abc\ndefx\n"},
        {"  abc\r\n  def\r\n", 5, 10, "x", "abc\r\nx\r\n"},
        {"  abc\r\n  def\r\n", 5, 10, "x\n", "abc\r\nx\r\n"},
        // Inside the chunk the next line joins, as in any text; a removal alone takes the line.
        {"  abc\n  def\n", 0, 4, "x", "xdef\n"},
        {"  abc\n  def\n", 4, 8, "", "abc\n"},
    };
    for (const auto& [body, lower, upper, typed, expected] : cases) {
        EXPECT_EQ(afterEdit(body, [&](const MergeConflictView& view) { view.replace(lower, upper, typed); }),
                  expected)
            << body << " " << lower << ".." << upper << " by " << typed;
    }
}

TEST(MergeConflictViewTest, MeldingFillerRowsIsRefused) {
    tarn::test::LogCapture log;
    const auto model = parse(kTwoAgainstOne);
    const MergeConflictView remote = createView(model, Part::remote, true);
    // The remote chunk has one real line, r1, and one filler to match the two local lines. A
    // filler has no text of the model to join, so the call logs, and the conflict keeps its empty
    // result.
    remote.chunks[1].lines.front().meldWith(remote.chunks[1].alignmentLines.front());
    EXPECT_EQ(log.linesContaining("cannot meld service lines").size(), 1u);
    EXPECT_EQ(model->chunks[1]->resultLines.size(), 0u);
}

} // namespace

namespace {

// One chunk highlighted on its own, as the view builder does for each.
std::vector<Styled> highlighted(const MergeConflictView::Chunk& chunk, Part mode) {
    std::vector<Styled> styles;
    MergeConflictView::applyConflictHighlighting(chunk, styles, 1000, mode);
    return styles;
}

TEST(MergeConflictViewTest, HighlightingOfOneChunkByItsKindAndThePane) {
    const auto model = parse(kTwoAgainstOne);
    const MergeConflictView local = createView(model, Part::local, true);
    const MergeConflictView remote = createView(model, Part::remote, true);
    const MergeConflictView merged = createView(model, Part::merged, true);
    const MergeConflictView::Chunk& unresolved = merged.chunks[1];
    // The placeholder row counts as an alignment line as well, so an unresolved conflict has two
    // of those and no lines.
    ASSERT_TRUE(unresolved.lines.empty());
    ASSERT_EQ(unresolved.alignmentLines.size(), 2u);
    const CharRange first = unresolved.alignmentLines[0].range;
    const CharRange second = unresolved.alignmentLines[1].range;

    // A conflict without a result: placeholders in the merged pane only.
    EXPECT_EQ(highlighted(unresolved, Part::merged),
              (std::vector<Styled>{{first, Style::mergeUnmergedLine}, {second, Style::mergeUnmergedLine}}));
    for (const Part mode : {Part::local, Part::remote})
        EXPECT_EQ(highlighted(unresolved, mode), (std::vector<Styled>{{first, Style::diffAlignmentLine},
                                                                      {second, Style::diffAlignmentLine}}));

    // A conflict with lines: its fillers are alignment rows in every pane.
    const MergeConflictView::Chunk& theirs = remote.chunks[1];
    ASSERT_EQ(theirs.lines.size(), 1u);
    ASSERT_EQ(theirs.alignmentLines.size(), 1u);
    for (const Part mode : {Part::local, Part::remote, Part::merged})
        EXPECT_EQ(highlighted(theirs, mode),
                  (std::vector<Styled>{{theirs.lines[0].range, Style::mergeRemoteLine},
                                       {theirs.alignmentLines[0].range, Style::diffAlignmentLine}}));

    // A conflict's line that belongs to neither side, or to no model line, keeps the base look.
    MergeConflictView::Chunk neither = theirs;
    neither.lines[0].origin = std::make_shared<MergeConflict::SelectableLine>(
        ContextType::add, QStringLiteral("x\n"), Part::merged);
    // The fillers would be styled even now, so they are taken out to leave only the line under
    // test.
    neither.alignmentLines.clear();
    EXPECT_TRUE(highlighted(neither, Part::merged).empty());
    neither.lines[0].origin = nullptr;
    EXPECT_TRUE(highlighted(neither, Part::local).empty());

    // Unchanged context lines get nothing, nor does an empty chunk.
    EXPECT_TRUE(highlighted(local.chunks[0], Part::local).empty());
    MergeConflictView::Chunk empty;
    empty.origin = unresolved.origin;
    EXPECT_TRUE(highlighted(empty, Part::merged).empty());
    EXPECT_TRUE(highlighted(MergeConflictView::Chunk{}, Part::merged).empty());

    // Outside conflicts, by the change; a chunk without origin colours its changed lines the same way and
    // its fillers as alignment rows. Ranges end at the text.
    const auto changes = parse("- x\n+ y\n");
    MergeConflictView::Chunk loose = createView(changes, Part::local, true).chunks[0];
    loose.origin = nullptr;
    // The added filler covers 2 to 3, directly behind "x\n", which covers 0 to 2.
    loose.alignmentLines.push_back({{2, 3}, 1, nullptr});
    std::vector<Styled> clipped;
    // With a text length of 2 the filler starts at the end of the text and gets no run at all; the
    // call below with the larger limit shows both.
    MergeConflictView::applyConflictHighlighting(loose, clipped, 2, Part::local);
    EXPECT_EQ(clipped, (std::vector<Styled>{{{0, 2}, Style::mergeRemovedLine}}));
    EXPECT_EQ(highlighted(loose, Part::local),
              (std::vector<Styled>{{{0, 2}, Style::mergeRemovedLine}, {{2, 3}, Style::diffAlignmentLine}}));
}

} // namespace

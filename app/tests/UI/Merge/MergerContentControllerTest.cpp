/*
 * Drives the merger widget with clicks, keys, mouse moves and scrolling, and checks what reaches
 * the merge model and what the panes show in return. A test starts with show, which makes a
 * conflict in a repository, parses its combined diff into a model and hands that to a visible
 * merger. From there the tests compare two views of the outcome: resultText() of the model and
 * codeText() of the result pane. Rows are found by their text through rowOf, because positions
 * move whenever lines are chosen or edited. The layout orientation lives in the standard user
 * defaults, outside the merger, so the tests that switch it remove the key before they end.
 */
#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Git/Merge/MergeConflictParser.h"
#include "MergeConflictFixture.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Screenshot.h"
#include "UI/Merge/MergeDocumentSchemeView.h"
#include "UI/Merge/MergeLineNumberRulerView.h"
#include "UI/Merge/MergerContentController.h"

namespace {

using tarn::test::qs;

// Adds to the conflict fixture the two steps these tests share: building a merger from the texts
// of the sides, and finding a display row by its text. The merger is returned to the test as its
// owner, so it is gone before the fixture is.
class MergerContentControllerTest : public tarn::test::MergeConflictFixture {
protected:
    // A merger showing the conflict of sides, made by the real git.
    std::unique_ptr<MergerContentController> show(const tarn::test::ConflictSides& sides,
                                                  const std::string& relative = "repo") {
        // The conflict has to exist in the repository before combinedDiff can read it. A test that
        // calls show more than once passes a different relative each time, so that one conflict is
        // not made on top of another.
        makeConflict(relative, sides);
        const MergeConflictText text = combinedDiff(sides.path, relative);
        auto model = MergeConflictParser().parse(qs(sides.path), text.diff, text.noNewLineAtEndOfFile);
        // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(model);
        auto merger = std::make_unique<MergerContentController>();
        merger->resize(1000, 640);
        merger->mergeMode = MergeMode::text;
        merger->mergeConflict = model;
        // The callback holds a bare pointer to the fixture. That is sound as long as the merger
        // stays a local of the test body, which is destroyed first.
        merger->selectionChanged = [this] { ++refills; };
        merger->show();
        merger->showTextMerge();
        // Pending layout and paint events are handled here, so that the row rectangles and scroll
        // bar ranges the tests ask for belong to the shown size of 1000 by 640.
        QCoreApplication::processEvents();
        return merger;
    }

    // The first row of the pane whose model line holds text.
    static std::optional<int64_t> rowOf(const MergeTextView& view, const QString& text) {
        // Rows without an origin stand for no line of the file and are passed over. The comparison
        // takes the whole line with its line end, so callers ask for "ours\n", not "ours".
        for (const auto& chunk : view.mergeConflictView()->chunks)
            for (const auto& line : chunk.lines)
                if (line.origin && line.origin->text() == text)
                    return line.lineNumber;
        return std::nullopt;
    }

    // Raised by one at each selectionChanged call of a merger made by show.
    int refills = 0;
};

// The fields are path, base, ours and theirs. Both sides change only the second line, which gives
// exactly one conflict, with "a" and "c" as context around it.
const tarn::test::ConflictSides simpleSides{"f.txt", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n"};
// Only the alpha line is changed by both sides; "omega local" and "appended" each come from one
// side alone. The remote version of alpha has two lines against one local line, so the shorter
// side needs a filler row to stay level. The final true asks for a conflict with a base section.
const tarn::test::ConflictSides baseSides{
    "notes.txt", "intro\nalpha\nshared\nomega\nend\n", "intro\nalpha local\nshared\nomega local\nend\n",
    "intro\nalpha remote\nalpha more\nshared\nomega\nend\nappended\n", true};

// The label reads resolved/total, so the single conflict takes it from 0/1 to 1/1 and back.
TEST_F(MergerContentControllerTest, TheSelectAllCardsTakeOrClearAWholeSide) {
    auto merger = show(simpleSides);
    EXPECT_EQ(merger->mergeStatusLabel()->text(), " 0/1 ");
    EXPECT_EQ(merger->mergeStatusLabel()->toolTip(), "Resolved 0 conflicts of 1");

    merger->allRemoteCheckbox()->checkbox()->click();
    EXPECT_EQ(merger->mergeConflict->resultText(), "a\ntheirs\nc\n");
    EXPECT_EQ(merger->allRemoteCheckbox()->state(), Qt::Checked);
    EXPECT_EQ(merger->allLocalCheckbox()->state(), Qt::Unchecked);
    EXPECT_EQ(merger->mergeStatusLabel()->text(), " 1/1 ");
    EXPECT_EQ(merger->mergeStatusLabel()->toolTip(), "All conflicts resolved");
    // The pane's own text is compared as well as the model's, since a choice that changed the
    // model without refilling the pane would pass the check above.
    EXPECT_EQ(merger->resultTextView()->codeText(), "a\ntheirs\nc\n");

    // Taking the local side replaces the remote lines.
    merger->allLocalCheckbox()->checkbox()->click();
    EXPECT_EQ(merger->mergeConflict->resultText(), "a\nours\nc\n");
    EXPECT_EQ(merger->allRemoteCheckbox()->state(), Qt::Unchecked);

    // Unchecking empties every conflict, whichever side its lines came from.
    merger->allLocalCheckbox()->checkbox()->click();
    EXPECT_EQ(merger->mergeConflict->unresolvedConflictCount(), 1);
    EXPECT_EQ(merger->mergeStatusLabel()->text(), " 0/1 ");
}

// Clicking "theirs" and then "ours" gives a, theirs, ours, c; the opposite order gives a, ours,
// theirs, c. The order of the clicks decides, not the side a line comes from.
TEST_F(MergerContentControllerTest, LinesChosenOnTheRulersFollowTheOrderOfChoosing) {
    struct Case {
        const char* name;
        bool remoteFirst;
        const char* expected;
    };
    int number = 0;
    for (const Case& test : {Case{"remote first", true, "a\ntheirs\nours\nc\n"},
                             Case{"local first", false, "a\nours\ntheirs\nc\n"}}) {
        SCOPED_TRACE(test.name);
        // The counter gives the two cases their own repositories, order0 and order1.
        auto merger = show(simpleSides, "order" + std::to_string(number++));
        MergeSourceTextView* first = test.remoteFirst ? merger->remoteTextView() : merger->localTextView();
        MergeSourceTextView* second = test.remoteFirst ? merger->localTextView() : merger->remoteTextView();
        const auto firstRow = rowOf(*first, test.remoteFirst ? "theirs\n" : "ours\n");
        ASSERT_TRUE(firstRow);
        // clickRow toggles: the first click on a row chooses its line, the next one removes it.
        first->mergeRuler()->clickRow(*firstRow);
        EXPECT_TRUE(first->mergeRuler()->isLineSelected(*firstRow));
        // Looked up only after the first click, so that the row belongs to what the pane shows
        // once that line is chosen.
        const auto secondRow = rowOf(*second, test.remoteFirst ? "ours\n" : "theirs\n");
        ASSERT_TRUE(secondRow);
        second->mergeRuler()->clickRow(*secondRow);
        EXPECT_EQ(merger->mergeConflict->resultText(), test.expected);
        // Both sides have chosen lines: neither card is on.
        EXPECT_EQ(merger->allLocalCheckbox()->state(), Qt::Unchecked);
        EXPECT_EQ(merger->allRemoteCheckbox()->state(), Qt::Unchecked);
        // A second click takes the line out again.
        second->mergeRuler()->clickRow(*secondRow);
        EXPECT_EQ(merger->mergeConflict->resultText(), test.remoteFirst ? "a\ntheirs\nc\n" : "a\nours\nc\n");
    }
}

// Each source pane's button names the side that pane shows: the local pane is the left one.
TEST_F(MergerContentControllerTest, TheSelectButtonChoosesAndRemovesTheHoveredConflict) {
    auto merger = show(simpleSides);
    MergeSourceTextView* local = merger->localTextView();
    const auto leftEdge = [](QWidget* pane) { return pane->mapToGlobal(QPoint(0, 0)).x(); };
    // Global coordinates make the two panes comparable whatever their parents are. The labels
    // expected below, Left and Right, hold only in this arrangement.
    ASSERT_LT(leftEdge(merger->localTextView()), leftEdge(merger->remoteTextView()));
    const struct {
        const char* name;
        MergeSourceTextView* pane;
        const char* line;
        const char* select;
        const char* remove;
        const char* result;
    } panes[] = {
        {"local", merger->localTextView(), "ours\n", "Select Left", "Remove Left", "a\nours\nc\n"},
        {"remote", merger->remoteTextView(), "theirs\n", "Select Right", "Remove Right", "a\ntheirs\nc\n"},
    };
    for (const auto& pane : panes) {
        SCOPED_TRACE(pane.name);
        const auto row = rowOf(*pane.pane, pane.line);
        ASSERT_TRUE(row);
        // The rectangle of the row's first character gives a point that surely lies on the
        // conflict's text. It is in viewport coordinates, which is why the mouse is moved over the
        // viewport and not over the pane.
        const auto rect = pane.pane->rectForCharacterRange(pane.pane->positionOfRow(*row), 1);
        ASSERT_TRUE(rect);
        QTest::mouseMove(pane.pane->viewport(), rect->center().toPoint());
        ASSERT_TRUE(pane.pane->activeChunk());
        EXPECT_TRUE(pane.pane->selectButton()->isVisible());
        EXPECT_EQ(pane.pane->selectButton()->text(), pane.select);
        pane.pane->selectButton()->click();
        EXPECT_EQ(merger->mergeConflict->resultText(), pane.result);
        // The mouse has not moved since the hover, so the label has to change through the click
        // alone, and the same button then undoes the choice.
        EXPECT_EQ(pane.pane->selectButton()->text(), pane.remove);
        pane.pane->selectButton()->click();
        // Removing the choice also leaves the conflict unresolved for the next pane, whose
        // expected result contains its own line only.
        EXPECT_EQ(merger->mergeConflict->unresolvedConflictCount(), 1);
        EXPECT_EQ(pane.pane->selectButton()->text(), pane.select);
    }

    // A context line is no conflict: no frame, no button.
    const auto context = rowOf(*local, "a\n");
    ASSERT_TRUE(context);
    const auto contextRect = local->rectForCharacterRange(local->positionOfRow(*context), 1);
    ASSERT_TRUE(contextRect);
    // Only the height is passed: which conflict is active depends on the row, not on how far right
    // the mouse is.
    local->updateActiveChunk(contextRect->center().y());
    EXPECT_FALSE(local->activeChunk());
    EXPECT_FALSE(local->selectButton()->isVisible());
}

// The conflict framed in a source pane is the one under the resting mouse, also after the text moved under
// it: a scroll frames the conflict now there, and a refill (an edit of the result) frames the same conflict
// of the new presentation, so that the select button chooses what the frame shows.
TEST_F(MergerContentControllerTest, TheFramedConflictFollowsTheTextUnderARestingMouse) {
    std::string base = "first\n", ours = "first ours\n", theirs = "first theirs\n";
    for (int line = 0; line < 200; ++line) {
        const std::string same = "line " + std::to_string(line) + "\n";
        base += same;
        ours += same;
        theirs += same;
    }
    base += "last\n";
    ours += "last ours\n";
    theirs += "last theirs\n";
    // Lines after the last conflict, so that it can be scrolled up to where the mouse rests.
    for (int line = 0; line < 100; ++line) {
        const std::string same = "tail " + std::to_string(line) + "\n";
        base += same;
        ours += same;
        theirs += same;
    }
    auto merger = show({"long.txt", base, ours, theirs});
    MergeSourceTextView* local = merger->localTextView();
    // The range is worked out from the presentation shown at the moment of the call. A range kept
    // from before an edit may no longer fit the text.
    const auto rangeOf = [&](const QString& text) {
        const auto row = rowOf(*local, text);
        EXPECT_TRUE(row);
        for (const auto& chunk : local->mergeConflictView()->chunks)
            if (chunk.range.contains(local->positionOfRow(*row)))
                return chunk.range;
        return CharRange{};
    };
    // A refill replaces the chunks, so a frame kept from before would point into the old ones.
    // Comparing addresses with the current chunks finds that out without reading through the
    // pointer.
    const auto framesCurrentChunk = [&] {
        const auto& chunks = local->mergeConflictView()->chunks;
        return local->activeChunk() && std::any_of(chunks.begin(), chunks.end(), [&](const auto& chunk) {
                   return &chunk == local->activeChunk()->chunk;
               });
    };

    const auto firstRect = local->rectForCharacterRange(rangeOf("first ours\n").lowerBound, 1);
    ASSERT_TRUE(firstRect);
    // The mouse stays at this point to the end of the test. Later changes of the frame can
    // therefore come only from a refill or a scroll.
    const QPoint resting = firstRect->center().toPoint();
    QTest::mouseMove(local->viewport(), resting);
    ASSERT_TRUE(local->activeChunk());
    EXPECT_EQ(local->activeChunk()->range, rangeOf("first ours\n"));

    // An edit of the result refills the pane under the resting mouse.
    MergeTextView* result = merger->resultTextView();
    result->setFocus();
    result->setSelection(0, 0);
    QTest::keyClicks(result, "X");
    EXPECT_TRUE(framesCurrentChunk());

    // Scrolled until the last conflict lies under the mouse, the pane frames it and its button takes it.
    QScrollBar* bar = local->verticalScrollBar();
    // Taken after the edit, and valid during the whole loop, because scrolling moves the view and
    // leaves text positions alone.
    const CharRange last = rangeOf("last ours\n");
    // One unit at a time, so that a conflict a single row tall is not jumped over. Without a match
    // the loop runs to the maximum, and the checks after it fail.
    for (int value = bar->minimum(); value <= bar->maximum(); ++value) {
        bar->setValue(value);
        if (local->activeChunk() && local->activeChunk()->range == last)
            break;
    }
    ASSERT_TRUE(local->activeChunk());
    EXPECT_EQ(local->activeChunk()->range, last);
    EXPECT_TRUE(framesCurrentChunk());
    local->selectButton()->click();
    const QString chosen = merger->mergeConflict->resultText();
    EXPECT_TRUE(chosen.contains(QStringLiteral("last ours\n"))) << chosen.toStdString();
    // Had the button kept the conflict it was first shown for, "first ours" would be in the result
    // instead.
    EXPECT_FALSE(chosen.contains(QStringLiteral("first ours\n"))) << chosen.toStdString();
    // One of the two conflicts is still open: the first, which was framed but never chosen.
    EXPECT_EQ(merger->mergeConflict->unresolvedConflictCount(), 1);
}

TEST_F(MergerContentControllerTest, TypingInTheResultEditsTheModelAndServiceRowsRefuse) {
    auto merger = show(baseSides);
    MergeTextView* result = merger->resultTextView();
    // With the widget's own undo and drops turned off, text cannot enter the pane through them
    // without passing the model.
    EXPECT_FALSE(result->isUndoRedoEnabled());
    EXPECT_FALSE(result->acceptDrops());
    // Resolving first gives the result a full text to compare with, kept in before.
    merger->allLocalCheckbox()->checkbox()->click();
    ASSERT_EQ(merger->mergeConflict->unresolvedConflictCount(), 0);
    const QString before = merger->mergeConflict->resultText();
    result->setFocus();

    // Typing at the start of the first line.
    result->setSelection(0, 0);
    QTest::keyClicks(result, "X");
    EXPECT_EQ(merger->mergeConflict->resultText(), "X" + before);
    EXPECT_EQ(result->selectedRange().location, 1);
    // Return splits the line; Backspace joins it again.
    QTest::keyClick(result, Qt::Key_Return);
    // The caret stood after the X, at 1, so the break falls between X and the old first line.
    EXPECT_EQ(merger->mergeConflict->resultText(), "X\n" + before);
    QTest::keyClick(result, Qt::Key_Backspace);
    // The first Backspace takes the line break and the second the X, which brings the text back to
    // before for the paste below.
    QTest::keyClick(result, Qt::Key_Backspace);
    EXPECT_EQ(merger->mergeConflict->resultText(), before);

    // Paste goes through the model too.
    QApplication::clipboard()->setText("pasted\n");
    result->setSelection(0, 0);
    QTest::keyClick(result, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(merger->mergeConflict->resultText(), "pasted\n" + before);

    // Committed input-method text is inserted, composing text is not.
    result->setSelection(0, 0);
    // This event carries only preedit text and an empty commit string, so the model must not see
    // the "ä".
    QInputMethodEvent composing(QStringLiteral("ä"), {});
    QCoreApplication::sendEvent(result, &composing);
    EXPECT_EQ(merger->mergeConflict->resultText(), "pasted\n" + before);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(result, &committed);
    EXPECT_EQ(merger->mergeConflict->resultText(), "épasted\n" + before);

    // An edit on a filler row changes nothing.
    const auto& view = *result->mergeConflictView();
    // The loop does not stop at the first hit, so with several padded chunks the last one supplies
    // the row. Local has one line where remote has two, which leaves one filler row in the result.
    std::optional<int64_t> filler;
    for (const auto& chunk : view.chunks)
        if (!chunk.alignmentLines.empty())
            filler = chunk.alignmentLines.front().range.lowerBound;
    ASSERT_TRUE(filler) << "the remote side of the conflict is longer, so the merged pane has filler rows";
    const QString edited = merger->mergeConflict->resultText();
    result->setSelection(*filler, *filler);
    QTest::keyClicks(result, "Z");
    EXPECT_EQ(merger->mergeConflict->resultText(), edited);
    // The pane is compared with its presentation too, since a refused key could still leave a
    // stray Z on screen with the model untouched.
    EXPECT_EQ(result->codeText(), view.string);
}

TEST_F(MergerContentControllerTest, ThePanesScrollLevel) {
    tarn::test::ConflictSides longSides{"long.txt", tarn::test::numberedLines(300, "", -1),
                                        tarn::test::numberedLines(300, "ours", 150),
                                        tarn::test::numberedLines(300, "theirs", 150)};
    // One line of 400 characters in the remote version alone makes that pane much wider than its
    // viewport, so it can be scrolled sideways.
    longSides.theirs = *longSides.theirs + std::string(400, 'w') + "\n";
    auto merger = show(longSides);
    QScrollBar* localBar = merger->localTextView()->verticalScrollBar();
    // A scroll bar clamps what it is given. With a maximum above 40, both 20 and 33 can be reached
    // exactly.
    ASSERT_GT(localBar->maximum(), 40);
    struct Case {
        const char* name;
        MergeTextView* source;
    };
    for (const Case& test : {Case{"local", merger->localTextView()}, Case{"remote", merger->remoteTextView()},
                             Case{"result", merger->resultTextView()}}) {
        SCOPED_TRACE(test.name);
        // Setting a bar to the value it already has emits no signal, so the value must differ from
        // the current one. Starting from the top, the three passes use 20, 33 and 20.
        const int value = test.source->verticalScrollBar()->value() == 20 ? 33 : 20;
        test.source->verticalScrollBar()->setValue(value);
        // The casts give the list one element type; the source panes are MergeSourceTextView
        // pointers and the result is not.
        for (MergeTextView* view :
             {static_cast<MergeTextView*>(merger->localTextView()),
              static_cast<MergeTextView*>(merger->remoteTextView()), merger->resultTextView()})
            EXPECT_EQ(view->verticalScrollBar()->value(), value);
    }
    QScrollBar* remoteSideways = merger->remoteTextView()->horizontalScrollBar();
    ASSERT_GT(remoteSideways->maximum(), 30);
    remoteSideways->setValue(30);
    // The local lines may be shorter, and its bar stops at its own maximum: with a maximum of 12
    // it would stand at 12, not 30.
    EXPECT_EQ(merger->localTextView()->horizontalScrollBar()->value(),
              std::min(30, merger->localTextView()->horizontalScrollBar()->maximum()));
}

TEST_F(MergerContentControllerTest, TheOverviewStripColoursEachSideOfAConflict) {
    auto merger = show(baseSides);
    MergeDocumentSchemeView* strip = merger->localTextView()->documentSchemeView();
    ASSERT_TRUE(strip);
    // Asserted before the loops here and below, which would pass without checking anything if the
    // strip had no blocks.
    ASSERT_FALSE(strip->blocks.empty());
    // Unresolved conflicts are told by more red than green, resolved ones by the reverse.
    // Comparing the channels leaves the exact shades free to change.
    for (const auto& block : strip->blocks)
        EXPECT_GT(block.color.red(), block.color.green());
    merger->allLocalCheckbox()->checkbox()->click();
    ASSERT_FALSE(strip->blocks.empty());
    for (const auto& block : strip->blocks)
        EXPECT_GT(block.color.green(), block.color.red());
    // A resolved conflict shows two equal blocks.
    EXPECT_EQ(strip->blocks.size() % 2, 0U);
    EXPECT_EQ(strip->blocks[0].length, strip->blocks[1].length);
    // Even a conflict of one line in a long document keeps a mark at least two pixels tall.
    for (const auto& [rect, color] : strip->drawnRects())
        EXPECT_GE(rect.height(), 2.0);
}

TEST_F(MergerContentControllerTest, TheLayoutButtonMovesTheResultAndRemembersIt) {
    UserDefaults& defaults = UserDefaults::standard();
    // A value left in the defaults would decide the starting layout, so the key is removed before
    // the merger is made.
    byKey(defaults).removeObjectForKey(Settings::mergerLayoutOrientation.key);
    auto merger = show(simpleSides);
    EXPECT_EQ(merger->mergerLayoutOrientation(), MergerLayoutOrientation::horizontal);
    // In the horizontal layout the outer splitter holds the source splitter and the result. In the
    // vertical one the result moves in beside the two sources, which leaves 1 outside and 3
    // inside.
    EXPECT_EQ(merger->mergeSplitView()->count(), 2);
    merger->layoutOrientationButton()->click();
    EXPECT_EQ(merger->mergerLayoutOrientation(), MergerLayoutOrientation::vertical);
    EXPECT_EQ(merger->mergeSplitView()->count(), 1);
    EXPECT_EQ(merger->sourceSplitView()->count(), 3);
    // Vertical is stored as 1 and horizontal as 0, written at the click and not when the merger
    // closes.
    EXPECT_EQ(byKey(defaults).integerForKey(Settings::mergerLayoutOrientation.key), 1);
    merger->layoutOrientationButton()->click();
    EXPECT_EQ(merger->mergeSplitView()->count(), 2);
    EXPECT_EQ(merger->sourceSplitView()->count(), 2);
    EXPECT_EQ(byKey(defaults).integerForKey(Settings::mergerLayoutOrientation.key), 0);
    byKey(defaults).removeObjectForKey(Settings::mergerLayoutOrientation.key);
}

TEST_F(MergerContentControllerTest, ScreenshotOfAConflictWithABaseSection) {
    auto merger = show(baseSides);
    // Choosing the local line first puts a resolved conflict in both pictures.
    merger->localTextView()->mergeRuler()->clickRow(*rowOf(*merger->localTextView(), "alpha local\n"));
    // Only a non-empty return value is required; the pixels are not compared with a reference.
    EXPECT_FALSE(tarn::test::saveScreenshot(*merger, "merger-conflict-with-base").isEmpty());
    merger->layoutOrientationButton()->click();
    EXPECT_FALSE(tarn::test::saveScreenshot(*merger, "merger-conflict-with-base-vertical").isEmpty());
    merger->layoutOrientationButton()->click();
    // Both clicks on the layout button stored an orientation, so returning to the first layout is
    // not enough to leave the defaults as another test expects them.
    byKey(UserDefaults::standard()).removeObjectForKey(Settings::mergerLayoutOrientation.key);
}

} // namespace

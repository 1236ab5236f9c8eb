/*
 * Exercises the in-memory model of a merge without running git or building a pane. Lines are made
 * by hand and handed to context, change or conflict chunks; choosing, editing, splitting or
 * melding a line then shows up in its chunk's list of result lines, and the model's text is put
 * together from those lists. A line refers back to its chunk only weakly, so the chunk has to be
 * alive while its lines are being chosen or removed.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Merge/MergeConflict.h"
#include "TextPrinting.h"

namespace {

using Line = MergeConflict::Line;
using Selectable = MergeConflict::SelectableLine;
using Part = MergeConflictPart;

// The line is shared because the test goes on using it after the chunk has taken it into one of
// its lists.
std::shared_ptr<Selectable> line(const char* text, Part side, ContextType type = ContextType::none) {
    return std::make_shared<Selectable>(type, QString::fromUtf8(text), side);
}

// Reads text() and not originalString, so an edit held in customString is what gets compared.
QStringList texts(const MergeConflict::Chunk& chunk) {
    QStringList result;
    for (const auto& entry : chunk.resultLines)
        result << entry->text();
    return result;
}

std::shared_ptr<MergeConflict::ContextChunk> contextOf(const std::vector<const char*>& lines) {
    std::vector<std::shared_ptr<Line>> made;
    for (const char* text : lines)
        made.push_back(std::make_shared<Line>(ContextType::none, QString::fromUtf8(text)));
    return MergeConflict::ContextChunk::make(std::move(made));
}

TEST(MergeConflictTest, ChunksStartWithTheirResults) {
    const auto context = contextOf({"a\n", "b\n"});
    EXPECT_EQ(texts(*context), (QStringList{"a\n", "b\n"}));
    // The back reference is weak, so a chunk and its lines do not keep each other alive; lock()
    // gives null once the chunk is gone.
    EXPECT_EQ(context->lines().front()->parentChunk.lock(), context);

    // The remote side replaced "a" by "b": its added line is chosen, the removed local line is not.
    const auto change = MergeConflict::ChangeChunk::make(
        {line("b\n", Part::remote, ContextType::add)}, {line("a\n", Part::local, ContextType::remove)}, true);
    EXPECT_EQ(texts(*change), QStringList{"b\n"});
    EXPECT_TRUE(change->remoteLines().front()->isSelected());
    EXPECT_FALSE(change->localLines().front()->isSelected());

    const auto conflict =
        MergeConflict::ConflictChunk::make({line("e\n", Part::remote, ContextType::add)},
                                           {line("d\n", Part::local, ContextType::add)}, "topic", "HEAD");
    // Unlike a change, a conflict starts without a preferred side: its result is empty and it
    // counts as unresolved until something is chosen.
    EXPECT_TRUE(conflict->resultLines.empty());
    EXPECT_FALSE(conflict->isResolved());
}

TEST(MergeConflictTest, TheResultKeepsTheOrderOfChoosing) {
    const auto r1 = line("r1\n", Part::remote);
    const auto r2 = line("r2\n", Part::remote);
    const auto l1 = line("l1\n", Part::local);
    const auto conflict = MergeConflict::ConflictChunk::make({r1, r2}, {l1}, "b", "a");
    r2->select();
    l1->select();
    r1->select();
    // Selecting a line that is already chosen neither adds it twice nor moves it, so r1 stays
    // last.
    r1->select();
    EXPECT_EQ(texts(*conflict), (QStringList{"r2\n", "l1\n", "r1\n"}));
    EXPECT_TRUE(conflict->isResolved());
}

TEST(MergeConflictTest, LeavingTheResultForgetsAnEdit) {
    const auto chosen = line("ab\n", Part::local);
    const auto conflict = MergeConflict::ConflictChunk::make({line("x\n", Part::remote)}, {chosen}, "", "");
    chosen->select();
    chosen->customString = "edited\n";
    // Deselecting drops customString, which is why the line comes back as "ab\n" and not as
    // "edited\n".
    chosen->deselect();
    chosen->select();
    EXPECT_EQ(texts(*conflict), QStringList{"ab\n"});

    // Removing the whole text takes a chosen line out and forgets the edit.
    chosen->removeSubrange(0, 3);
    EXPECT_FALSE(chosen->isSelected());
    EXPECT_TRUE(conflict->resultLines.empty());
    EXPECT_FALSE(chosen->customString.has_value());
}

TEST(MergeConflictTest, UnselectAllKeepsTypedLines) {
    const auto local = line("l\n", Part::local);
    const auto remote = line("r\n", Part::remote);
    const auto conflict = MergeConflict::ConflictChunk::make({remote}, {local}, "", "");
    local->select();
    remote->select();
    // A plain Line belongs to neither side, so there is no choice to take back and unselectAll
    // leaves it where it is.
    const auto typed = std::make_shared<Line>(ContextType::none, "typed\n");
    // Writing to resultLines directly does not set the back reference, so it is set by hand.
    typed->parentChunk = conflict;
    conflict->resultLines.insert(conflict->resultLines.begin() + 1, typed);
    conflict->unselectAll();
    EXPECT_EQ(texts(*conflict), QStringList{"typed\n"});
    EXPECT_FALSE(local->isSelected());
    EXPECT_FALSE(remote->isSelected());
}

TEST(MergeConflictTest, MeldingJoinsTwoLines) {
    const auto first = line("ab\n", Part::local);
    const auto second = line("cd\n", Part::local);
    const auto conflict =
        MergeConflict::ConflictChunk::make({line("x\n", Part::remote)}, {first, second}, "", "");
    first->select();
    second->select();
    // The second text is appended after the first line's own line feed, so one result line now
    // holds two line feeds; the second line leaves the result so that its text does not appear
    // twice.
    first->meldWith(*second);
    EXPECT_EQ(texts(*conflict), QStringList{"ab\ncd\n"});
    EXPECT_FALSE(second->isSelected());
}

TEST(MergeConflictTest, InsertingSplitsAfterTheFirstNewline) {
    // The offset counts UTF-16 units of the text before the insertion. A null tail means that the
    // line was not split.
    struct Case {
        const char* text;
        int64_t offset;
        const char* inserted;
        const char* kept;
        const char* tail;
    };
    // In the first case "x\ny" at 1 turns "ab\n" into "axy..." with a break after the x: the text
    // up to and including that first line feed, "ax\n", stays in the line, and the rest, "yb\n",
    // becomes the tail.
    const Case cases[] = {
        {"ab\n", 1, "x\ny", "ax\n", "yb\n"},
        {"ab\n", 1, "x", "axb\n", nullptr},
        // The end of the text is not a place to insert.
        {"ab\n", 3, "x", "ab\n", nullptr},
        // CR LF is one line break: inside it nothing is inserted, before it is the line's end, and the
        // line stays whole.
        {"ab\r\n", 3, "x", "ab\r\n", nullptr},
        {"ab\r\n", 2, "x", "abx\r\n", nullptr},
        {"ab\r\n", 1, "x", "axb\r\n", nullptr},
        {"ab\r\n", 1, "x\r\ny", "ax\r\n", "yb\r\n"},
        // Before a character of two units.
        {"a\xf0\x9f\x98\x80\n", 1, "x", "ax\xf0\x9f\x98\x80\n", nullptr},
        // Only a line feed ends a line: a lone carriage return or a line separator stays in it.
        {"a\xc3\xa9\n", 1, "\xe2\x80\xa8z", "a\xe2\x80\xa8z\xc3\xa9\n", nullptr},
        {"ab\n", 1, "x\ry", "ax\ryb\n", nullptr},
        {"ab\r\n", 1, "x\ry\r\nz", "ax\ry\r\n", "zb\r\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        Line target(ContextType::none, QString::fromUtf8(test.text));
        const std::shared_ptr<Line> tail = target.insert(test.offset, QString::fromUtf8(test.inserted));
        EXPECT_EQ(target.text(), QString::fromUtf8(test.kept));
        if (test.tail) {
            ASSERT_TRUE(tail);
            EXPECT_EQ(tail->originalString, QString::fromUtf8(test.tail));
            // The tail comes back without a chunk; placing it in a result list and setting its
            // parent is left to the caller.
            EXPECT_FALSE(tail->parentChunk.lock());
            EXPECT_EQ(tail->changeType(), ContextType::none);
        } else {
            EXPECT_FALSE(tail);
        }
    }
}

TEST(MergeConflictTest, RemovalOutsideCharacterBoundariesChangesNothing) {
    tarn::test::LogCapture log;
    // The four ranges fail for different reasons in a text of 4 units: 3 lies between the carriage
    // return and the line feed, -1 is before the start, 6 is past the end, and 2 to 1 runs
    // backwards.
    for (const auto& [lower, upper] : {std::pair{3, 4}, std::pair{-1, 1}, std::pair{2, 6}, std::pair{2, 1}}) {
        Line target(ContextType::none, "ab\r\n");
        target.removeSubrange(lower, upper);
        EXPECT_FALSE(target.customString.has_value()) << lower << " " << upper;
    }
    EXPECT_EQ(log.linesContaining("invalid local range").size(), 4u);
    Line target(ContextType::none, "ab\r\n");
    // Both bounds are character boundaries here, as 4 is the end of the text, so "b\r\n" goes and
    // "a" stays.
    target.removeSubrange(1, 4);
    EXPECT_EQ(target.text(), "a");
}

TEST(MergeConflictTest, ALineWithoutChunkStaysPut) {
    tarn::test::LogCapture log;
    const auto orphan = line("a\n", Part::local);
    {
        // The chunk dies with this block while the test still holds the line, which leaves the
        // line with an expired parent.
        const auto conflict =
            MergeConflict::ConflictChunk::make({line("b\n", Part::remote)}, {orphan}, "", "");
        orphan->select();
    }
    orphan->customString = "edited\n";
    // Without a parent there is no list to leave, so the call only logs and the edit is kept,
    // unlike with a deselect.
    orphan->removeFromParentChunk();
    EXPECT_EQ(orphan->text(), "edited\n");
    EXPECT_EQ(log.linesContaining("Line has no parent chunk!").size(), 1u);
}

TEST(MergeConflictTest, MaxLineCountIsTheTallestList) {
    const auto change = MergeConflict::ChangeChunk::make(
        {line("r1\n", Part::remote), line("r2\n", Part::remote), line("r3\n", Part::remote)},
        {line("l1\n", Part::local)}, false);
    change->remoteLines()[0]->select();
    change->localLines()[0]->select();
    // The three remote lines set the height; neither the local list nor the result is longer.
    EXPECT_EQ(change->maxLineCount(), 3);
    const auto context = contextOf({"a\n"});
    // Typed lines live only in the result, so the result has to count too: two lines there against
    // one original context line.
    context->resultLines.push_back(std::make_shared<Line>(ContextType::none, "typed\n"));
    EXPECT_EQ(context->maxLineCount(), 2);
}

TEST(MergeConflictTest, TakingOneSideReplacesEveryChoiceAndEdit) {
    MergeConflict model;
    model.chunks.push_back(contextOf({"a\n"}));
    const auto change = MergeConflict::ChangeChunk::make(
        {line("B\n", Part::remote, ContextType::add)}, {line("b\n", Part::local, ContextType::remove)}, true);
    model.chunks.push_back(change);
    // The empty line stands for a side that has no text here. Choosing it resolves the conflict
    // but adds nothing to the result.
    const auto conflict =
        MergeConflict::ConflictChunk::make({std::make_shared<MergeConflict::EmptyLine>(Part::remote)},
                                           {line("c\n", Part::local, ContextType::add)}, "topic", "HEAD");
    model.chunks.push_back(conflict);
    model.chunks.front()->resultLines.front()->customString = "edited\n";
    EXPECT_EQ(model.unresolvedConflictCount(), 1);
    // The unresolved conflict contributes no text, so only the edited context line and the
    // preselected "B\n" appear.
    EXPECT_EQ(model.resultText(), "edited\nB\n");

    // Taking a side also resets the context line, so "edited\n" becomes "a\n" again.
    model.takeAll(Part::local);
    EXPECT_EQ(model.resultText(), "a\nb\nc\n");
    model.takeAll(Part::remote);
    EXPECT_EQ(model.resultText(), "a\nB\n");
    EXPECT_EQ(model.unresolvedConflictCount(), 0);
    // The flag takes the last line feed off the finished text: "a\nB\n" becomes "a\nB".
    model.noNewLineAtEndOfFile = true;
    EXPECT_EQ(model.resultText(), "a\nB");
}

TEST(MergeConflictTest, TheLineEndASideLacksIsLeftOffWhereItsLastLineEndsTheResult) {
    // git's copies of the sides' last lines inside the conflict, with the line end git gave them.
    const auto ours = line("ours\r\n", Part::local);
    const auto theirs = line("theirs\r\n", Part::remote);
    const auto conflict = MergeConflict::ConflictChunk::make({theirs}, {ours}, "", "");
    MergeConflict model;
    model.chunks = {contextOf({"a\r\n"}), conflict};
    // Only the local side lacks its final line end. The whole "\r\n" is left off, but just where
    // that side's last line, edited or not, is also the last line of the result.
    model.localEndsWithoutLineFeed = true;
    ours->select();
    EXPECT_EQ(model.resultText(), "a\r\nours");
    ours->customString = QStringLiteral("ours!\r\n");
    EXPECT_EQ(model.resultText(), "a\r\nours!");
    // The remote side has its line feed.
    theirs->select();
    EXPECT_EQ(model.resultText(), "a\r\nours!\r\ntheirs\r\n");
    theirs->deselect();
    // A line typed after the side's last line ends the result as typed.
    const auto typed = std::make_shared<Line>(ContextType::none, QStringLiteral("k"));
    typed->parentChunk = conflict;
    conflict->resultLines.push_back(typed);
    EXPECT_EQ(model.resultText(), "a\r\nours!\r\nk");
}

TEST(MergeConflictTest, TheFileLineEndIsTheFirstOneOfItsLines) {
    // Only the first line that has a line end decides, so mixed files follow their first line.
    // With no line end, or with a lone carriage return, "\n" is the default.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"a\n", "b\r\n"}, "\n"}, {{"a\r\n", "b\n"}, "\r\n"}, {{"a"}, "\n"}, {{"a\r"}, "\n"}};
    for (const auto& [lines, lineEnd] : cases) {
        MergeConflict model;
        model.chunks = {contextOf(lines)};
        EXPECT_EQ(model.lineEnd(), QString::fromUtf8(lineEnd));
    }
}

} // namespace

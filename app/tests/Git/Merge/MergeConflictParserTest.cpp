/*
 * Feeds combined diffs to MergeConflictParser and compares the resulting model with a short text
 * picture of its chunks. Handwritten bodies go through parse, which puts a fixed header in front,
 * and cover accepted and refused shapes; a refused one must give no model and leave its message in
 * the log. The last test has git produce real conflicts and passes the diff on together with its
 * flag for a missing final newline. Both routes end in describe, so the expected lists have the
 * same form throughout.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Merge/MergeConflictParser.h"
#include "MergeConflictFixture.h"

namespace {

using Conflict = MergeConflict::ConflictChunk;
using Change = MergeConflict::ChangeChunk;
using Context = MergeConflict::ContextChunk;

// Body lines after this header start with two columns, the first comparing with the local side and
// the second with the remote side. A plus therefore marks the side that lacks the line: " +b" is a
// local line and "+ c" a remote one. A minus marks the side that had it, so "- x" was local. The
// line counts in the hunk header stay the same for bodies of different length.
const QString kHeader = "diff --cc f\nindex 1,2..0\n--- a/f\n+++ b/f\n@@@ -1,3 -1,3 +1,9 @@@\n";

// Returns null when the parser refuses the input, so callers check the result before using it.
// With header set to false the body is passed on alone.
std::shared_ptr<MergeConflict> parse(const QString& body, bool header = true) {
    return MergeConflictParser().parse("f", (header ? kHeader : QString()) + body, false);
}

// A template because the line lists of the chunks need not share one type; it only needs elements
// that point to something with text().
template <typename Lines> QStringList texts(const Lines& lines) {
    QStringList result;
    for (const auto& line : lines)
        result << line->text();
    return result;
}

// A short picture of a model: one entry per chunk, its kind and lists.
QStringList describe(const MergeConflict& model) {
    QStringList chunks;
    for (const auto& chunk : model.chunks) {
        // The kinds are told apart by cast. A chunk of another kind would add no entry and so show
        // up as a list that is too short.
        if (const auto* conflict = dynamic_cast<const Conflict*>(chunk.get()))
            chunks << QStringLiteral("conflict %1|%2 local [%3] remote [%4] result [%5]")
                          .arg(conflict->localName(), conflict->remoteName(),
                               texts(conflict->localLines()).join(','),
                               texts(conflict->remoteLines()).join(','),
                               texts(conflict->resultLines).join(','));
        else if (const auto* change = dynamic_cast<const Change*>(chunk.get()))
            chunks << QStringLiteral("change local [%1] remote [%2] result [%3]")
                          .arg(texts(change->localLines()).join(','), texts(change->remoteLines()).join(','),
                               texts(change->resultLines).join(','));
        else if (const auto* context = dynamic_cast<const Context*>(chunk.get()))
            chunks << QStringLiteral("context [%1]").arg(texts(context->lines()).join(','));
    }
    // Line texts keep their newline, shown here as a slash: "b\n" becomes "b/". An empty line
    // without a newline prints as "[]", just like a list with no lines.
    return chunks.replaceInStrings("\n", "/");
}

TEST(MergeConflictParserTest, TheChunksOfAConflictedFile) {
    // The lines b and c differ from one parent each and sit outside the markers, so they form a
    // change that already has a result. That result puts the remote c before the local b, the
    // reverse of their order in the body. The conflict starts with an empty result, since nothing
    // has been chosen yet.
    const auto model = parse("  a\n +b\n+ c\n++<<<<<<< HEAD\n +d\n++=======\n+ e\n++>>>>>>> topic\n  f\n");
    ASSERT_TRUE(model);
    EXPECT_EQ(describe(*model), (QStringList{
                                    "context [a/]",
                                    "change local [b/] remote [c/] result [c/,b/]",
                                    "conflict HEAD|topic local [d/] remote [e/] result []",
                                    "context [f/]",
                                }));
    EXPECT_EQ(model->filepath, "f");
    EXPECT_FALSE(model->isMinified);
}

TEST(MergeConflictParserTest, AcceptedShapes) {
    // Where the end marker is missing, the remote name stays empty, which gives "HEAD|" in the
    // picture. In the last row both sides lose a line, so the result has none.
    const std::pair<const char*, QStringList> cases[] = {
        // Empty sides get an empty line each.
        {"++<<<<<<< HEAD\n++=======\n+ e\n++>>>>>>> topic\n",
         {"conflict HEAD|topic local [] remote [e/] result []"}},
        {"++<<<<<<< HEAD\n +d\n++=======\n++>>>>>>> topic\n",
         {"conflict HEAD|topic local [d/] remote [] result []"}},
        // A base section adds to neither side.
        {"++<<<<<<< HEAD\n +d\n++||||||| base\n++x\n++=======\n+ e\n++>>>>>>> topic\n",
         {"conflict HEAD|topic local [d/] remote [e/] result []"}},
        // The end marker may be missing at the end of the input.
        {"++<<<<<<< HEAD\n +d\n++=======\n+ e\n", {"conflict HEAD| local [d/] remote [e/] result []"}},
        // An other line splits context.
        {"  a\n\\ No newline at end of file\n  b\n", {"context [a/]", "context [b/]"}},
        // Removed lines of each side.
        {"- x\n -y\n", {"change local [x/] remote [y/] result []"}},
    };
    for (const auto& [body, expected] : cases) {
        const auto model = parse(body);
        ASSERT_TRUE(model) << body;
        EXPECT_EQ(describe(*model), expected) << body;
    }
    // The picture cannot tell an empty side from one that holds an empty line, so the type of the
    // first local line is checked directly.
    const auto empty = parse("++<<<<<<< HEAD\n++=======\n+ e\n++>>>>>>> topic\n");
    const auto* conflict = dynamic_cast<const Conflict*>(empty->chunks.front().get());
    ASSERT_TRUE(conflict);
    EXPECT_TRUE(dynamic_cast<const MergeConflict::EmptyLine*>(conflict->localLines().front().get()));
}

TEST(MergeConflictParserTest, RefusedShapes) {
    tarn::test::LogCapture log;
    // Inside an open conflict a marker out of order gives a "Conflict parsing error", for example
    // an end before any separator; outside one it is an "Unexpected token". The last row fails
    // earlier, because its start marker has neither a name nor a newline and cannot be turned into
    // a token.
    const std::pair<const char*, const char*> cases[] = {
        {"++<<<<<<< HEAD\n +d\n++<<<<<<< again\n", "Conflict parsing error. Unexpected conflict start"},
        {"++<<<<<<< HEAD\n +d\n++=======\n+ e\n++||||||| base\n",
         "Conflict parsing error. Unexpected base start"},
        {"++<<<<<<< HEAD\n++=======\n+ e\n++=======\n",
         "Conflict parsing error. Unexpected conflict separator"},
        {"++<<<<<<< HEAD\n++>>>>>>> topic\n", "Conflict parsing error. Unexpected conflict end"},
        {"  a\n++=======\n", "Unexpected token 'conflictSeparator'"},
        {"++>>>>>>> topic\n", "Unexpected token 'conflictEnd(remoteName: \"topic\\n\")'"},
        {"  a\n++<<<<<<<", "Cannot create tokens for 'f'"},
    };
    for (const auto& [body, message] : cases) {
        EXPECT_FALSE(parse(body)) << body;
        // The log is not cleared between rows, so a count of one also requires that no two rows
        // produce the same message.
        EXPECT_EQ(log.linesContaining(message).size(), 1u) << message;
    }
    // Only header lines: nothing to parse, and no message.
    const size_t before = log.lines().size();
    EXPECT_FALSE(parse(""));
    EXPECT_EQ(log.lines().size(), before);
    // Input that is empty altogether differs from a header without a body: it gives a model, with
    // no chunks in it.
    const auto nothing = parse("", false);
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->chunks.empty());
}

class MergeConflictParserGitTest : public tarn::test::MergeConflictFixture {};

TEST_F(MergeConflictParserGitTest, ConflictsMadeByGit) {
    struct Case {
        const char* name;
        // Holds the path, then the base, local and remote texts, and an optional flag that the
        // diff3 row sets. That row expects the same chunks as the simple one, as base lines belong
        // to neither side.
        tarn::test::ConflictSides sides;
        QStringList chunks;
    };
    const Case cases[] = {
        {"simple",
         {"f.txt", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n"},
         {"context [a/]", "conflict HEAD|theirs local [ours/] remote [theirs/] result []", "context [c/]"}},
        {"diff3",
         {"f.txt", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n", true},
         {"context [a/]", "conflict HEAD|theirs local [ours/] remote [theirs/] result []", "context [c/]"}},
        {"merged change",
         {"f.txt", "1\n2\n3\n4\n5\n6\n7\n", "one\n2\n3\nX\n5\n6\n7\n", "1\n2\n3\nY\n5\n6\nseven\n"},
         {"change local [one/] remote [1/] result [one/]", "context [2/,3/]",
          "conflict HEAD|theirs local [X/] remote [Y/] result []", "context [5/,6/]",
          "change local [7/] remote [seven/] result [seven/]"}},
        {"empty side",
         {"f.txt", "a\nb\n", "", "a\nB\n"},
         {"conflict HEAD|theirs local [] remote [a/,B/] result []"}},
        {"crlf",
         {"f.txt", "a\r\nb\r\n", "a\r\nours\r\n", "a\r\ntheirs\r\n"},
         {"context [a\r/]", "conflict HEAD|theirs local [ours\r/] remote [theirs\r/] result []"}},
    };
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets a directory of its own, case0, case1 and so on, so an unfinished merge
        // cannot disturb the next one.
        const std::string relative = "case" + std::to_string(number++);
        makeConflict(relative, test.sides);
        const MergeConflictText text = combinedDiff(test.sides.path, relative);
        const auto model = MergeConflictParser().parse(tarn::test::qs(test.sides.path), text.diff,
                                                       text.noNewLineAtEndOfFile);
        ASSERT_TRUE(model) << text.diff.toStdString();
        EXPECT_EQ(describe(*model), test.chunks) << text.diff.toStdString();
    }
}

} // namespace

/*
 * Feeds diff text to PatchParser and checks the tree it returns: a Patch of diffs, each with hunks
 * (Chunk) that are cut into change groups (SubChunk). The groups hold index ranges into their
 * diff's one flat list of lines, so the tests turn ranges back into text before comparing. The
 * first tests parse hand-written snippets, one rule of the format at a time. The fixture tests
 * then stage real changes in a temporary repository, have git print the diff, and hold the parse
 * against what git reports about the same changes by other commands.
 */
#include <sys/stat.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Extensions/Foundation/DataExtensions.h"
#include "Git/PatchParser.h"
#include "GitFixture.h"

namespace {

using NoNewLine = SubChunk::NoNewLineAtEndOfFile;

// A failed parse is recorded without stopping the test, and an empty patch is returned in its
// place, so callers can follow the pointer without a null check.
std::shared_ptr<const Patch> parsed(const std::string& text) {
    auto patch =
        PatchParser().parse(QString::fromStdString(text), PatchParser::srcPrefix, PatchParser::dstPrefix);
    EXPECT_TRUE(patch.has_value()) << (patch ? "" : patch.error().description().toStdString());
    return patch ? *patch : std::make_shared<const Patch>(std::vector<std::shared_ptr<const Diff>>{});
}

// Returns null when the text gave no diff, and the first diff when it gave several; both cases are
// already recorded as failures. Tests that loop over cases check for null with an ASSERT before
// they read the result.
std::shared_ptr<const Diff> onlyDiff(const std::string& text) {
    const auto patch = parsed(text);
    EXPECT_EQ(patch->diffs().size(), 1u) << text;
    return patch->diffs().empty() ? nullptr : patch->diffs().front();
}

// If the parse unexpectedly succeeds, an unknown error stands in, because a result that holds a
// value has no error to read. The caller's checks on kind and message then fail as well.
ResultError failure(const std::string& text) {
    auto patch =
        PatchParser().parse(QString::fromStdString(text), PatchParser::srcPrefix, PatchParser::dstPrefix);
    EXPECT_FALSE(patch.has_value()) << text;
    return patch ? ResultError::unknown() : patch.error();
}

// The range is half-open and counts positions in the diff's stored lines, not line numbers of the
// file: [3, 5) gives the fourth and fifth stored line.
QStringList linesOf(const Diff& diff, const IndexRange& range) {
    return diff.lines().mid(range.lowerBound, range.size());
}

// The title ends with a line feed but kIndex does not, so a test can append either a bare line
// feed or a mode such as " 100644" to the index line.
const std::string kTitle = "diff --git tarnSrcPrefix/a.txt tarnDstPrefix/a.txt\n";
const std::string kIndex =
    "index 1111111111111111111111111111111111111111..2222222222222222222222222222222222222222";

TEST(PatchParserTest, HeadersWithoutHunks) {
    EXPECT_TRUE(parsed("")->diffs().empty());
    // Text before the first title, such as a commit header, is passed over and is not an error.
    EXPECT_TRUE(parsed("commit 0123\nAuthor: A <a@b>\n\n    message\n")->diffs().empty());
    EXPECT_EQ(parsed("")->changedLineCount(), 0);

    // The title names a.txt on both sides; the "new file mode" line is what leaves the old path
    // and the old mode unset. A deleted file below is the mirror image.
    auto diff = onlyDiff(kTitle + "new file mode 100644\n" + kIndex + "\n");
    EXPECT_EQ(diff->oldFilepath(), std::nullopt);
    EXPECT_EQ(diff->newFilepath(), QString("a.txt"));
    EXPECT_EQ(diff->oldFileMode(), std::nullopt);
    // A mode is the printed digits read as a decimal number, so it is compared with 100644 and not
    // with the octal 0100644.
    EXPECT_EQ(diff->newFileMode(), FileMode{100644});
    EXPECT_EQ(diff->srcObject(), QString(40, '1'));
    EXPECT_EQ(diff->dstObject(), QString(40, '2'));
    EXPECT_TRUE(diff->chunks().empty());
    EXPECT_TRUE(diff->lines().empty());
    EXPECT_EQ(diff->type(), Diff::FileType::text);

    diff = onlyDiff(kTitle + "deleted file mode 100644\n" + kIndex + "\n");
    EXPECT_EQ(diff->oldFilepath(), QString("a.txt"));
    EXPECT_EQ(diff->newFilepath(), std::nullopt);
    EXPECT_EQ(diff->oldFileMode(), FileMode{100644});
    EXPECT_EQ(diff->newFileMode(), std::nullopt);

    diff = onlyDiff("diff --git tarnSrcPrefix/old.txt tarnDstPrefix/new.txt\nsimilarity index 100%\n"
                    "rename from old.txt\nrename to new.txt\n");
    EXPECT_EQ(diff->oldFilepath(), QString("old.txt"));
    EXPECT_EQ(diff->newFilepath(), QString("new.txt"));
    EXPECT_EQ(diff->similarity(), 100);
    EXPECT_TRUE(diff->chunks().empty());

    // With a change of mode alone there is no index line; the two modes come from lines of their
    // own, and no similarity is set.
    diff = onlyDiff(kTitle + "old mode 100644\nnew mode 100755\n");
    EXPECT_EQ(diff->oldFileMode(), FileMode{100644});
    EXPECT_EQ(diff->newFileMode(), FileMode{100755});
    EXPECT_EQ(diff->similarity(), std::nullopt);

    // One mode after the object ids means that it did not change, so it has to fill the old side
    // although no "old mode" line exists.
    diff = onlyDiff("diff --git tarnSrcPrefix/x.png tarnDstPrefix/x.png\n" + kIndex + " 100644\n" +
                    "Binary files tarnSrcPrefix/x.png and tarnDstPrefix/x.png differ\n");
    EXPECT_EQ(diff->type(), Diff::FileType::binary);
    EXPECT_EQ(diff->oldFileMode(), FileMode{100644});
    EXPECT_TRUE(diff->chunks().empty());

    // A mode of 160000 wins over a "Binary files" line.
    diff = onlyDiff("diff --git tarnSrcPrefix/sub tarnDstPrefix/sub\n" + kIndex + " 160000\n" +
                    "Binary files tarnSrcPrefix/sub and tarnDstPrefix/sub differ\n"
                    "--- tarnSrcPrefix/sub\n+++ tarnDstPrefix/sub\n@@ -1 +1 @@\n"
                    "-Subproject commit 1111111111111111111111111111111111111111\n"
                    "+Subproject commit 2222222222222222222222222222222222222222\n");
    EXPECT_EQ(diff->type(), Diff::FileType::submodule);
    EXPECT_EQ(diff->oldFileMode(), FileMode{160000});
    EXPECT_EQ(diff->newFileMode(), FileMode{160000});
    ASSERT_EQ(diff->chunks().size(), 1u);
    // A deleted line directly followed by an added one is one change, hence one group.
    EXPECT_EQ(diff->chunks()[0].subChunks().size(), 1u);
}

TEST(PatchParserTest, HunkHeaders) {
    // A length left out of a hunk header means 1, so "-3" reads as start 3, length 1. A written 0
    // is kept: "-0,0" is the empty old side of a new file.
    const struct {
        std::string header;
        int64_t fromStart, fromLength, toStart, toLength;
        std::optional<QString> context;
        // True for the header that ends in a blank after the second "@@": its title is present but
        // empty, which is logged and then treated as no context. The same header without the blank
        // logs nothing.
        bool warns;
    } cases[] = {
        {"@@ -1 +1 @@", 1, 1, 1, 1, std::nullopt, false},
        {"@@ -3 +3 @@", 3, 1, 3, 1, std::nullopt, false},
        {"@@ -0,0 +1,3 @@", 0, 0, 1, 3, std::nullopt, false},
        {"@@ -1,2 +1,2 @@ func main() {", 1, 2, 1, 2, QString("func main() {"), false},
        {"@@ -1,2 +1,2 @@", 1, 2, 1, 2, std::nullopt, false},
        {"@@ -1,2 +1,2 @@ ", 1, 2, 1, 2, std::nullopt, true},
    };
    for (const auto& entry : cases) {
        // Made anew for each case and before the parse, so that the count below covers this
        // header's warnings and no others.
        tarn::test::LogCapture log;
        const auto diff =
            onlyDiff(kTitle + "--- tarnSrcPrefix/a.txt\n+++ tarnDstPrefix/a.txt\n" + entry.header + "\n");
        ASSERT_TRUE(diff && diff->chunks().size() == 1) << entry.header;
        const Chunk& chunk = diff->chunks()[0];
        EXPECT_EQ(chunk.fromStart(), entry.fromStart) << entry.header;
        EXPECT_EQ(chunk.fromLength(), entry.fromLength) << entry.header;
        EXPECT_EQ(chunk.toStart(), entry.toStart) << entry.header;
        EXPECT_EQ(chunk.toLength(), entry.toLength) << entry.header;
        EXPECT_EQ(chunk.contextString(), entry.context) << entry.header;
        // A header that ends the text has no change groups.
        EXPECT_TRUE(chunk.subChunks().empty());
        EXPECT_EQ(log.linesContaining("Parsed empty header title").size(), entry.warns ? 1u : 0u)
            << entry.header;
    }
}

TEST(PatchParserTest, ChangeGroupsAndLines) {
    // The stored lines are a, b, c, x, y, d, e, z at 0 to 7, without their signs. The first group
    // gets deleted [0, 2), added [2, 3) and post-context [3, 5); the second gets deleted [5, 6),
    // added [6, 7) and post-context [7, 8).
    const auto diff = onlyDiff(kTitle + "@@ -1,6 +1,5 @@\n-a\n-b\n+c\n x\n y\n-d\n+e\n z\n");
    ASSERT_EQ(diff->chunks().size(), 1u);
    const auto& groups = diff->chunks()[0].subChunks();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(linesOf(*diff, groups[0].preContext()), QStringList());
    EXPECT_EQ(linesOf(*diff, groups[0].deleted()), (QStringList{"a\n", "b\n"}));
    EXPECT_EQ(linesOf(*diff, groups[0].added()), QStringList{"c\n"});
    EXPECT_EQ(linesOf(*diff, groups[0].postContext()), (QStringList{"x\n", "y\n"}));
    // Context between two changes belongs to the earlier group as post-context and is not repeated
    // here. The later group's pre-context is the empty range at 5, so the ranges join without gap
    // or overlap.
    EXPECT_TRUE(groups[1].preContext().isEmpty());
    EXPECT_EQ(groups[1].preContext().lowerBound, groups[0].postContext().upperBound);
    EXPECT_EQ(linesOf(*diff, groups[1].deleted()), QStringList{"d\n"});
    EXPECT_EQ(linesOf(*diff, groups[1].added()), QStringList{"e\n"});
    EXPECT_EQ(linesOf(*diff, groups[1].postContext()), QStringList{"z\n"});
    EXPECT_EQ(groups[1].postContext().upperBound, diff->lines().size());

    // Context before the first change goes to the first group; a CR stays in the stored line.
    const auto patch = parsed(kTitle + "@@ -1,6 +1,7 @@\n p\n q\n r\n-s\r\n-t\n+u\n+v\n+w\n x\n y\n z\n");
    // Two deleted and three added lines; context does not count.
    EXPECT_EQ(patch->changedLineCount(), 5);
    const Diff& second = *patch->diffs()[0];
    const auto& group = second.chunks()[0].subChunks();
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(linesOf(second, group[0].preContext()), (QStringList{"p\n", "q\n", "r\n"}));
    EXPECT_EQ(linesOf(second, group[0].deleted()), (QStringList{"s\r\n", "t\n"}));
    EXPECT_EQ(group[0].postContext().size(), 3);
}

TEST(PatchParserTest, AnEmptyLineInsideAHunkIsAnEmptyContextLine) {
    // git writes an empty context line without its blank when diff.suppressBlankEmpty is set.
    const auto diff = onlyDiff(kTitle + "@@ -1,4 +1,4 @@\n a\n\n-b\n+c\n\n");
    ASSERT_EQ(diff->chunks().size(), 1u);
    const auto& groups = diff->chunks()[0].subChunks();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(linesOf(*diff, groups[0].preContext()), (QStringList{"a\n", "\n"}));
    EXPECT_EQ(linesOf(*diff, groups[0].deleted()), QStringList{"b\n"});
    EXPECT_EQ(linesOf(*diff, groups[0].added()), QStringList{"c\n"});
    // This blank line is the last thing in the text. It must still count as a line and not be
    // taken for a mere end of input.
    EXPECT_EQ(linesOf(*diff, groups[0].postContext()), QStringList{"\n"});
}

TEST(PatchParserTest, ADeletedLineAfterAddedLinesStartsANewGroup) {
    // Git lists a group's deleted lines first; a hand-made patch may not.
    const auto diff = onlyDiff(kTitle + "@@ -1,3 +1,3 @@\n c\n-a\n+b\n-d\n+e\n");
    const auto& groups = diff->chunks()[0].subChunks();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(linesOf(*diff, groups[0].preContext()), QStringList{"c\n"});
    EXPECT_EQ(linesOf(*diff, groups[0].deleted()), QStringList{"a\n"});
    EXPECT_EQ(linesOf(*diff, groups[0].added()), QStringList{"b\n"});
    EXPECT_TRUE(groups[0].postContext().isEmpty());
    EXPECT_EQ(groups[1].deleted().lowerBound, groups[0].added().upperBound);
    EXPECT_EQ(linesOf(*diff, groups[1].deleted()), QStringList{"d\n"});
    EXPECT_EQ(linesOf(*diff, groups[1].added()), QStringList{"e\n"});
    EXPECT_EQ(groups[1].added().upperBound, diff->lines().size());
}

// The marker is not stored as a line. It takes the line feed off the line before it, and that
// line's kind (deleted, added or context) decides which flag is set. A backslash line with other
// wording is dropped too, but changes neither the flags nor the line before it.
TEST(PatchParserTest, NoNewlineMarkers) {
    const std::string marker = "\\ No newline at end of file\n";
    const struct {
        std::string body;
        NoNewLine expected;
        QStringList lines;
    } cases[] = {
        {"-x\n" + marker + "+y\n" + marker, NoNewLine{NoNewLine::deleted, NoNewLine::added}, {"x", "y"}},
        {"-x\n" + marker + "+y\n", NoNewLine::deleted, {"x", "y\n"}},
        {"-x\n+y\n" + marker, NoNewLine::added, {"x\n", "y"}},
        {"-x\n+y\n z\n" + marker, NoNewLine::context, {"x\n", "y\n", "z"}},
        {"-x\n+y\n\\ Some other remark\n", NoNewLine(), {"x\n", "y\n"}},
    };
    for (const auto& entry : cases) {
        const auto diff = onlyDiff(kTitle + "@@ -1 +1 @@\n" + entry.body);
        ASSERT_TRUE(diff && diff->chunks().size() == 1) << entry.body;
        ASSERT_EQ(diff->chunks()[0].subChunks().size(), 1u) << entry.body;
        EXPECT_EQ(diff->chunks()[0].subChunks()[0].noNewLineAtEndOfFile(), entry.expected) << entry.body;
        EXPECT_EQ(diff->lines(), entry.lines) << entry.body;
    }
    // The flags merge into one raw value, so a group whose two sides both lack the final line feed
    // carries both at once.
    EXPECT_EQ((NoNewLine{NoNewLine::deleted, NoNewLine::added}).rawValue, 3);
}

TEST(PatchParserTest, MinifiedLines) {
    // The stored line includes its line feed, so 10239 letters make 10240 characters, which is the
    // shortest line here that counts as minified; one letter less does not.
    for (const auto& [length, minified] : std::vector<std::pair<int, bool>>{{10239, true}, {10238, false}}) {
        const auto diff = onlyDiff(kTitle + "@@ -1 +1 @@\n-a\n+" + std::string(length, 'x') + "\n");
        EXPECT_EQ(diff->isMinified(), minified) << length;
    }
    // Characters, not UTF-16 units: 6000 flags (two units each) are 6000 characters.
    std::string flags;
    // Each flag is a pair of code points. Counted by code point the line would hold 12000 and pass
    // the limit; it stays below it when each flag counts once.
    for (int i = 0; i < 6000; ++i)
        flags += "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
    EXPECT_FALSE(onlyDiff(kTitle + "@@ -1 +1 @@\n+" + flags + "\n")->isMinified());
}

TEST(PatchParserTest, QuotedTitlePathsAreUnquoted) {
    // Git quotes a path that holds a quote, a backslash or a control character, and the prefix
    // then stands inside the quotes. Octal escapes are single bytes: \303\274 has to be joined
    // into two bytes before decoding gives one letter.
    const auto diff =
        onlyDiff("diff --git \"tarnSrcPrefix/q\\\"uo\\\\te\\t.txt\" \"tarnDstPrefix/\\303\\274 x.txt\"\n"
                 "similarity index 90%\n");
    EXPECT_EQ(diff->oldFilepath(), QString("q\"uo\\te\t.txt"));
    EXPECT_EQ(diff->newFilepath(), QString::fromUtf8("\xC3\xBC x.txt"));
    // Blanks alone do not make git quote a path, so the title cannot be split at its first blank;
    // that would give "with" here.
    EXPECT_EQ(
        onlyDiff("diff --git tarnSrcPrefix/with space.txt tarnDstPrefix/with space.txt\n")->oldFilepath(),
        QString("with space.txt"));
}

TEST(PatchParserTest, FailuresEndTheWholeParse) {
    // A complete diff put before the broken one in the first two cases: the error must replace the
    // whole result, not just end it early with the good diff kept.
    const std::string good = kTitle + "@@ -1 +1 @@\n-a\n+b\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {good + kTitle + "old mode 99999999999999999999\n",
         "Cannot parse old mode in '99999999999999999999'"},
        {good + kTitle + kIndex + " 99999999999999999999\n",
         "Cannot parse index file mode in '99999999999999999999'"},
        {kTitle + "new file mode 99999999999999999999\n",
         "Cannot parse new file mode in '99999999999999999999'"},
        {kTitle + "@@ -99999999999999999999 +1 @@\n",
         "Cannot parse old start in chunk header:\n99999999999999999999"},
    };
    for (const auto& entry : cases) {
        // The twenty-digit numbers are made of valid digits but do not fit into 64 bits, so it is
        // the conversion that fails. The message names the field and repeats the text that was
        // read.
        const ResultError error = failure(entry.text);
        EXPECT_TRUE(error.is(ResultError::Kind::parseError)) << entry.text;
        EXPECT_EQ(error.message().toStdString(), entry.message) << entry.text;
    }
    // Lines the tokenizer cannot read fail with the library's message.
    EXPECT_TRUE(failure("diff --git a/x b/x\n").is(ResultError::Kind::btError));
}

// "stray" ends its hunk, and lines are then skipped up to the next hunk header or title, so
// "+ignored" is lost while the second hunk is read in full. The lengths in a header are not held
// against the body: the first hunk claims three lines a side and has one.
TEST(PatchParserTest, UnknownLinesCutTheHunkShort) {
    const auto patch =
        parsed(kTitle + "@@ -1,3 +1,3 @@\n-a\n+b\nstray\n+ignored\n@@ -9 +9 @@\n-c\n+d\n more\n" + kTitle +
               "@@ -1 +1 @@\n-e\n+f\n");
    ASSERT_EQ(patch->diffs().size(), 2u);
    const Diff& first = *patch->diffs()[0];
    ASSERT_EQ(first.chunks().size(), 2u);
    EXPECT_EQ(first.lines(), (QStringList{"a\n", "b\n", "c\n", "d\n", "more\n"}));
    EXPECT_EQ(patch->diffs()[1]->lines(), (QStringList{"e\n", "f\n"}));
}

// Diffs that git writes for a working tree with every kind of change, parsed and checked against git's own
// raw records, numbers and blob contents.
class PatchParserGitTest : public tarn::test::GitFixture {
protected:
    // The fields stay as git prints them. For a rename or copy the status carries the similarity,
    // as in "R087", and oldPath is set; otherwise oldPath is empty.
    struct RawRecord {
        std::string oldMode, newMode, srcId, dstId, status, path, oldPath;
    };

    // "git diff --raw -z" records by new path.
    std::map<std::string, RawRecord> rawRecords(const std::string& repository) {
        // Compares the index with HEAD and looks for renames, as diffText does, so both describe
        // the same set of changes. Full ids are needed to match those of --full-index.
        const std::string out =
            git(repository, {"diff", "--cached", "-M", "--raw", "-z", "--no-abbrev", "HEAD"});
        std::vector<std::string> parts;
        // With -z each field ends in a NUL, the last one included, and the loop relies on that to
        // move forward.
        for (size_t start = 0; start < out.size();) {
            const size_t end = out.find('\0', start);
            parts.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        std::map<std::string, RawRecord> records;
        // A record is a header field followed by one path, or by two for a rename or copy, old
        // path first. A header looks like ":100644 100644 <id> <id> R087"; the colon is cut off
        // before the rest is split at blanks.
        for (size_t i = 0; i + 1 < parts.size();) {
            RawRecord record;
            std::istringstream header(parts[i].substr(1));
            header >> record.oldMode >> record.newMode >> record.srcId >> record.dstId >> record.status;
            if (record.status[0] == 'R' || record.status[0] == 'C') {
                record.oldPath = parts[i + 1];
                record.path = parts[i + 2];
                i += 3;
            } else {
                record.path = parts[i + 1];
                i += 2;
            }
            records[record.path] = record;
        }
        return records;
    }

    QString diffText(const std::string& repository, const std::string& unified) {
        // The prefixes must equal the ones given to the parser. The other options keep a user's
        // git settings from changing the format: no colors, no external diff tool, and submodules
        // as "Subproject commit" lines. With quotepath off, non-ASCII paths arrive as plain bytes,
        // though a quote in a path still forces quoting.
        const std::string out = git(
            repository, {"-c", "core.quotepath=false", "diff", "--cached", "--find-renames", "--no-ext-diff",
                         "--no-color", "--src-prefix=tarnSrcPrefix/", "--dst-prefix=tarnDstPrefix/",
                         "--full-index", "--submodule=short", "--unified=" + unified, "HEAD"});
        return *DataExtensions::decodeString(QByteArray::fromStdString(out));
    }

    QString blob(const std::string& repository, const std::string& id) {
        // Decoded the same way as the diff text, so that lines from both can be compared directly.
        return *DataExtensions::decodeString(
            QByteArray::fromStdString(git(repository, {"cat-file", "blob", id})));
    }

    // The old and the new side of a hunk, from its change groups.
    static std::pair<QStringList, QStringList> sides(const Diff& diff, const Chunk& chunk) {
        QStringList oldSide, newSide;
        // Context goes to both sides, deleted lines to the old one and added lines to the new one.
        // Taking the groups in order rebuilds each side in file order.
        for (const SubChunk& group : chunk.subChunks()) {
            oldSide += linesOf(diff, group.preContext());
            newSide += linesOf(diff, group.preContext());
            oldSide += linesOf(diff, group.deleted());
            newSide += linesOf(diff, group.added());
            oldSide += linesOf(diff, group.postContext());
            newSide += linesOf(diff, group.postContext());
        }
        return {oldSide, newSide};
    }

    // Cuts a blob the way the parser stores lines: "first\nlast" gives "first\n" and "last", and a
    // final line feed adds no empty line at the end.
    static QStringList splitKeepingEnds(const QString& text) {
        QStringList lines;
        qsizetype start = 0;
        while (start < text.size()) {
            const qsizetype feed = text.indexOf('\n', start);
            const qsizetype end = feed < 0 ? text.size() : feed + 1;
            lines.push_back(text.mid(start, end - start));
            start = end;
        }
        return lines;
    }
};

TEST_F(PatchParserGitTest, AgreesWithGit) {
    const std::string repo = init_repository();
    std::string many;
    for (int i = 1; i <= 40; ++i)
        many += "line " + std::to_string(i) + "\n";
    write_file("repo/many.txt", many);
    write_file("repo/moved.txt", "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\n");
    write_file("repo/run.sh", "echo hi\n");
    write_file("repo/blob.bin", std::string("\x00\x01\x02\x03", 4));
    write_file("repo/tail.txt", "first\nlast");
    write_file("repo/gone.txt", "bye\n");
    write_file("repo/unicode.txt", "gr\xC3\xBC\xC3\x9F\n\xE6\x97\xA5\xE6\x9C\xAC\n");
    git(repo, {"add", "-A"});
    git(repo, {"commit", "--quiet", "-m", "base"});

    std::string edited = many;
    edited.replace(edited.find("line 3\n"), 7, "line three\n");
    edited.replace(edited.find("line 30\n"), 8, "");
    edited += "line 41\n";
    write_file("repo/many.txt", edited);
    git(repo, {"mv", "moved.txt", "renamed.txt"});
    // One changed line in eight leaves the files similar enough for git to report a rename, now
    // with a similarity below 100 and a hunk.
    write_file("repo/renamed.txt", "one\ntwo\nthree\nfour\nfive\nsix\nseven\nEIGHT\n");
    chmod(path("repo/run.sh").c_str(), 0755);
    write_file("repo/blob.bin", std::string("\x00\x01\x02\x04", 4));
    write_file("repo/tail.txt", "first\nLAST");
    git(repo, {"rm", "--quiet", "gone.txt"});
    write_file("repo/unicode.txt", "gr\xC3\xBC\xC3\x9F\n\xF0\x9F\x98\x80\n");
    write_file("repo/q\"uote.txt", "quoted\n");
    write_file("repo/\xC3\xA4 space.txt", "umlaut\n");
    git(repo, {"add", "-A"});
    // Puts a submodule entry straight into the index, with no nested repository. It must come
    // after "add -A", which would drop an entry that has no counterpart in the working tree.
    git(repo,
        {"update-index", "--add", "--cacheinfo", "160000,1111111111111111111111111111111111111111,sub"});

    const auto records = rawRecords(repo);
    const std::string numstat = git(repo, {"diff", "--cached", "-M", "--numstat", "-z", "HEAD"});
    // Three lines of context give several hunks per file; 100000 exceeds every file here, so each
    // changed text file comes as one hunk.
    for (const std::string unified : {"3", "100000"}) {
        const auto patch =
            PatchParser().parse(diffText(repo, unified), PatchParser::srcPrefix, PatchParser::dstPrefix);
        ASSERT_TRUE(patch.has_value()) << patch.error().description().toStdString();
        ASSERT_EQ((*patch)->diffs().size(), records.size());
        int64_t changed = 0;
        for (const auto& diff : (*patch)->diffs()) {
            // A deleted file has no new path; its raw record is stored under the old one.
            const std::string newPath =
                (diff->newFilepath() ? *diff->newFilepath() : *diff->oldFilepath()).toStdString();
            ASSERT_TRUE(records.count(newPath)) << newPath;
            const RawRecord& record = records.at(newPath);
            // A change of mode alone has no "index" line.
            EXPECT_EQ(diff->srcObject().value_or(QString()).toStdString(),
                      record.srcId == record.dstId ? "" : record.srcId)
                << newPath;
            EXPECT_EQ(diff->dstObject().value_or(QString()).toStdString(),
                      record.srcId == record.dstId ? "" : record.dstId)
                << newPath;
            // Git writes 000000 for a side that does not exist, which equals the 0 used for an
            // unset mode.
            EXPECT_EQ(diff->oldFileMode().value_or(FileMode{0}).rawValue, std::stoll(record.oldMode))
                << newPath;
            EXPECT_EQ(diff->newFileMode().value_or(FileMode{0}).rawValue, std::stoll(record.newMode))
                << newPath;
            EXPECT_EQ(diff->oldFilepath().has_value(), record.status != "A") << newPath;
            EXPECT_EQ(diff->newFilepath().has_value(), record.status != "D") << newPath;
            if (!record.oldPath.empty()) {
                EXPECT_EQ(diff->oldFilepath()->toStdString(), record.oldPath);
                EXPECT_EQ(diff->similarity(), std::stoll(record.status.substr(1)));
            }
            const Diff::FileType type = record.newMode == "160000" ? Diff::FileType::submodule
                                        : newPath == "blob.bin"    ? Diff::FileType::binary
                                                                   : Diff::FileType::text;
            EXPECT_EQ(diff->type(), type) << newPath;
            // Nothing to look up in the other two types: a submodule's id names a commit that this
            // repository does not have, and a binary diff has no hunks.
            if (type != Diff::FileType::text)
                continue;

            // Every hunk's lines stand in the two blobs at the hunk header's line numbers.
            const QStringList oldLines =
                record.status == "A" ? QStringList() : splitKeepingEnds(blob(repo, record.srcId));
            const QStringList newLines =
                record.status == "D" ? QStringList() : splitKeepingEnds(blob(repo, record.dstId));
            for (const Chunk& chunk : diff->chunks()) {
                const auto [oldSide, newSide] = sides(*diff, chunk);
                EXPECT_EQ(oldSide.size(), chunk.fromLength()) << newPath;
                EXPECT_EQ(newSide.size(), chunk.toLength()) << newPath;
                // Header numbers start at 1 and list positions at 0. A side of length 0 names the
                // line before the gap instead, so "-0,0" is already position 0 and subtracting
                // would give -1.
                const qsizetype oldFirst =
                    chunk.fromLength() == 0 ? chunk.fromStart() : chunk.fromStart() - 1;
                const qsizetype newFirst = chunk.toLength() == 0 ? chunk.toStart() : chunk.toStart() - 1;
                EXPECT_EQ(oldSide, oldLines.mid(oldFirst, oldSide.size())) << newPath;
                EXPECT_EQ(newSide, newLines.mid(newFirst, newSide.size())) << newPath;
                for (const SubChunk& group : chunk.subChunks())
                    changed += group.deleted().size() + group.added().size();
            }
            // With the whole file as context the two sides are the two blobs.
            if (unified == "100000" && diff->chunks().size() == 1) {
                const auto [oldSide, newSide] = sides(*diff, diff->chunks()[0]);
                EXPECT_EQ(oldSide, oldLines) << newPath;
                EXPECT_EQ(newSide, newLines) << newPath;
            }
        }
        // git's own counts of added and deleted lines (binary files count "-").
        int64_t expected = 0;
        std::istringstream counts(numstat);
        std::string entry;
        while (std::getline(counts, entry, '\0')) {
            // A renamed file's entry ends in an empty path and is followed by its two names as
            // entries of their own; having no tab, those are skipped here.
            if (entry.empty() || entry[0] == '-' || entry.find('\t') == std::string::npos)
                continue;
            // The conversion stops at the first tab: "2\t2\tmany.txt" adds 2 and 2.
            expected += std::stoll(entry) + std::stoll(entry.substr(entry.find('\t') + 1));
        }
        EXPECT_EQ((*patch)->changedLineCount(), expected);
        // Submodule lines were skipped before this tally, so it need not equal git's count; it
        // proves that the hunk loop did run.
        EXPECT_GT(changed, 0);
    }

    // Read without a check, since the same text was parsed successfully in the loop above.
    const auto patch =
        *PatchParser().parse(diffText(repo, "3"), PatchParser::srcPrefix, PatchParser::dstPrefix);
    for (const auto& diff : patch->diffs()) {
        if (diff->newFilepath() == QString("tail.txt")) {
            ASSERT_EQ(diff->chunks().size(), 1u);
            EXPECT_EQ(diff->chunks()[0].subChunks()[0].noNewLineAtEndOfFile(),
                      (NoNewLine{NoNewLine::deleted, NoNewLine::added}));
        }
    }
}

TEST_F(PatchParserGitTest, NonUtf8ContentIsReadAsLatin1) {
    const std::string repo = init_repository();
    commit_file(repo, "latin.txt", "caf\xE9\n", "base");
    // A lone \xE9 or \xEF is not valid UTF-8. The diff text holds both versions of the line, and
    // each such byte must come out as its Latin-1 letter.
    write_file("repo/latin.txt", "na\xEFve caf\xE9\n");
    git(repo, {"add", "latin.txt"});
    const auto diff =
        PatchParser().parse(diffText(repo, "3"), PatchParser::srcPrefix, PatchParser::dstPrefix);
    ASSERT_TRUE(diff.has_value());
    ASSERT_EQ((*diff)->diffs().size(), 1u);
    EXPECT_EQ((*diff)->diffs()[0]->lines(),
              (QStringList{QString::fromLatin1("caf\xE9\n"), QString::fromLatin1("na\xEFve caf\xE9\n")}));
}

} // namespace

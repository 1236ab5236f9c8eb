/*
 * Feeds combined diff text to the tokenizer and compares the kind, the change marks, the text and
 * in one case the character range of its tokens. Small hand-written inputs cover single lines,
 * header lines and unreadable markers. The last test takes a diff that git itself made, to show
 * that the expected forms occur in practice.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Merge/UnifiedMergeTokenizer.h"
#include "MergeConflictFixture.h"

namespace {

using Kind = MergeTokenType::Kind;

// The remote type comes first, in the order of the columns: the first column of a body line is
// remote, the second local.
MergeTokenType context(ContextType remote, ContextType local, const char* string) {
    return {Kind::context, remote, local, QString::fromUtf8(string)};
}

MergeTokenType token(Kind kind, const char* string = "") {
    return {kind, ContextType::none, ContextType::none, QString::fromUtf8(string)};
}

// The tokens of one body line after a hunk header.
MergeTokenType bodyToken(const char* line) {
    // The header opens a hunk, since lines before the first one are not read by their columns.
    // That makes two tokens, the header's and the line's own.
    const QString input = QStringLiteral("@@@ -1 -1 +1 @@@\n") + QString::fromUtf8(line);
    const auto tokens = UnifiedMergeTokenizer().tokenize(input);
    EXPECT_TRUE(tokens && tokens->size() == 2) << line;
    // On failure a default token is returned, so the comparison in the caller still runs without
    // reaching into a missing list.
    return tokens && tokens->size() == 2 ? tokens->back().type : MergeTokenType{};
}

TEST(UnifiedMergeTokenizerTest, EachKindOfLine) {
    using C = ContextType;
    // The two columns are cut off a content line, and its line end stays in the string. Start and
    // end labels keep their line end as well, whereas the base label loses it; a start marker
    // without a label gives an empty string.
    const std::pair<const char*, MergeTokenType> cases[] = {
        {" +x\n", context(C::none, C::add, "x\n")},
        {"+ x\n", context(C::add, C::none, "x\n")},
        {"- x\n", context(C::remove, C::none, "x\n")},
        {" -x\n", context(C::none, C::remove, "x\n")},
        {"  x\r\n", context(C::none, C::none, "x\r\n")},
        // A combining mark after the columns does not hide them.
        {" +\xcc\x81x\n", context(C::none, C::add, "\xcc\x81x\n")},
        {"++x\n", context(C::add, C::add, "x\n")},
        {"++<<<<<<< HEAD\n", token(Kind::conflictStart, "HEAD\n")},
        {"++<<<<<<< HEAD\r\n", token(Kind::conflictStart, "HEAD\r\n")},
        {"++<<<<<<<\n", token(Kind::conflictStart, "")},
        {"++<<<<<<<\r\n", token(Kind::conflictStart, "")},
        {"++>>>>>>> topic\n", token(Kind::conflictEnd, "topic\n")},
        {"++||||||| merged common ancestors\n", token(Kind::baseStart, "merged common ancestors")},
        {"++=======\n", token(Kind::conflictSeparator)},
        {"++======= trailing\n", token(Kind::conflictSeparator)},
        {"  last", context(C::none, C::none, "last")},
        {"\\ No newline at end of file\n", token(Kind::other, "\\ No newline at end of file\n")},
        {"x\n", token(Kind::other, "x\n")},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(bodyToken(line), expected)
            << line << " gives " << bodyToken(line).description().toStdString();
}

TEST(UnifiedMergeTokenizerTest, HeaderLinesBeforeTheFirstHunkAreOther) {
    const QString input = "diff --cc f\n--- a/f\n+++ b/f\n@@@ -1 -1 +1 @@@\n--- a\n";
    const auto tokens = UnifiedMergeTokenizer().tokenize(input);
    ASSERT_TRUE(tokens);
    ASSERT_EQ(tokens->size(), 5u);
    // The first four lines include the hunk header itself. "--- a/f" would pass for a line removed
    // on both sides if its columns were read before the hunk begins.
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ((*tokens)[index].type.kind, Kind::other) << index;
    EXPECT_EQ((*tokens)[1].type.string, "--- a/f\n");
    EXPECT_EQ((*tokens)[4].type, context(ContextType::remove, ContextType::remove, "- a\n"));
    // The four lines before take 12, 8, 8 and 17 characters, so this one starts at 45. The range
    // includes the two columns that the string leaves out.
    EXPECT_EQ((*tokens)[4].range, (CharRange{45, 51}));
}

TEST(UnifiedMergeTokenizerTest, EmptyAndUnreadableInputs) {
    tarn::test::LogCapture log;
    const auto empty = UnifiedMergeTokenizer().tokenize(QString());
    ASSERT_TRUE(empty);
    // An empty input is a success with no tokens, which differs from the missing result of a
    // failed parse.
    EXPECT_TRUE(empty->empty());
    // The marker here ends the input without a line end. That fails the whole input, including the
    // context line that was readable.
    EXPECT_FALSE(UnifiedMergeTokenizer().tokenize("@@@ -1 -1 +1 @@@\n  a\n++<<<<<<<"));
    EXPECT_EQ(log.linesContaining("Cannot parse chunk delimiter in '").size(), 1u);
    EXPECT_FALSE(UnifiedMergeTokenizer().tokenize("++|||||||"));
    EXPECT_EQ(log.linesContaining("Cannot parse base sha in '").size(), 1u);
}

class UnifiedMergeTokenizerGitTest : public tarn::test::MergeConflictFixture {};

TEST_F(UnifiedMergeTokenizerGitTest, ACombinedDiffFromGit) {
    // The sides change neighbouring lines at the end, d to D1 and e to E2, so git reports one
    // conflict over both lines, while b is a conflict of its own.
    makeConflict("f.txt", "a\nb\nc\nd\ne\n", "a\nB1\nc\nD1\ne\n", "a\nB2\nc\nd\nE2\n", true);
    const auto tokens = UnifiedMergeTokenizer().tokenize(combinedDiff("f.txt").diff);
    ASSERT_TRUE(tokens);
    std::vector<MergeTokenType> body;
    bool inBody = false;
    for (const MergeToken& token : *tokens) {
        if (inBody)
            body.push_back(token.type);
        // The flag is set after the push, so the hunk header itself stays out of the body.
        inBody = inBody || token.type.string.startsWith("@@@");
    }
    using C = ContextType;
    // The base label holds an id that is not known beforehand, so entries 3 and 12 are compared
    // with themselves, guarded by the size. Base lines carry a plus in both columns because
    // neither side has them at that place.
    const std::vector<MergeTokenType> expected = {
        context(C::none, C::none, "a\n"),
        token(Kind::conflictStart, "HEAD\n"),
        context(C::none, C::add, "B1\n"),
        body.size() > 3 ? body[3] : MergeTokenType{},
        context(C::add, C::add, "b\n"),
        token(Kind::conflictSeparator),
        context(C::add, C::none, "B2\n"),
        token(Kind::conflictEnd, "theirs\n"),
        context(C::none, C::none, "c\n"),
        token(Kind::conflictStart, "HEAD\n"),
        context(C::none, C::add, "D1\n"),
        context(C::none, C::add, "e\n"),
        body.size() > 12 ? body[12] : MergeTokenType{},
        context(C::add, C::add, "d\n"),
        context(C::add, C::add, "e\n"),
        token(Kind::conflictSeparator),
        context(C::add, C::none, "d\n"),
        context(C::add, C::none, "E2\n"),
        token(Kind::conflictEnd, "theirs\n"),
    };
    EXPECT_EQ(body, expected);
    // The size has to be certain before body[3] is read below.
    ASSERT_EQ(body.size(), expected.size());
    // The base label is the abbreviated id git chose.
    EXPECT_EQ(body[3].kind, Kind::baseStart);
    EXPECT_EQ(body[3].string.size(), 7);
}

} // namespace

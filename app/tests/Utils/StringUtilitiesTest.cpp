/*
 * Checks text helpers that must respect what a reader sees as one character, and others that count
 * UTF-16 units or prepare text for a shell or for display. Most cases are tables of input and
 * expected text; the quoting test runs a real shell to compare what arrives.
 */
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "Utils/StringUtilities.h"

namespace {

using namespace Strings;

TEST(StringUtilitiesTest, RemovingSuffixAndPrefix) {
    struct Case {
        QString text;
        QString affix;
        QString withoutSuffix;
        QString withoutPrefix;
    };
    const QString eAcute = QString::fromUtf8("\xc3\xa9");      // é, one code point
    const QString eCombining = QString::fromUtf8("e\xcc\x81"); // e + combining acute
    const QString family = QString::fromUtf8("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9"); // man ZWJ woman
    // The affix must line up with whole characters. family.mid(2) skips the two UTF-16 units of
    // the man and starts at the joiner, so it ends the text unit by unit but is no suffix. Only
    // one occurrence is removed: "abab" keeps one "ab".
    const Case cases[] = {
        {"a/b/", "/", "a/b", "a/b/"},
        {"abc", "bc", "a", "abc"},
        {"abc", "xc", "abc", "abc"},
        {"abc", "ab", "abc", "c"},
        {"abc", "", "abc", "abc"},
        {"", "", "", ""},
        {"", "a", "", ""},
        {"ab", "abc", "ab", "ab"},
        {"abab", "ab", "ab", "ab"},
        // A combining mark is part of its character: it is no suffix on its own.
        {eCombining, QString::fromUtf8("\xcc\x81"), eCombining, eCombining},
        // Canonically equivalent characters match.
        {"caf" + eCombining, eAcute, "caf", "caf" + eCombining},
        {eAcute + "x", eCombining, eAcute + "x", "x"},
        // Part of a joined emoji is not a character of the text.
        {"x" + family, family.mid(2), "x" + family, "x" + family},
        {"x" + family, family, "x", "x" + family},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE((test.text + " | " + test.affix).toStdString());
        EXPECT_EQ(removingSuffix(test.text, test.affix), test.withoutSuffix);
        EXPECT_EQ(removingPrefix(test.text, test.affix), test.withoutPrefix);
    }
}

TEST(StringUtilitiesTest, Components) {
    EXPECT_EQ(components("a\n\nb", "\n", false), QStringList({"a", "", "b"}));
    EXPECT_EQ(components("a\n\nb", "\n", true), QStringList({"a", "b"}));
    // Empty text is one empty component, which the last argument then drops, leaving an empty
    // list. An empty separator does not split at all.
    EXPECT_EQ(components("", "\n", false), QStringList({""}));
    EXPECT_EQ(components("", "\n", true), QStringList());
    EXPECT_EQ(components("a#!_sep_!#b#!_sep_!#", "#!_sep_!#", false), QStringList({"a", "b", ""}));
    EXPECT_EQ(components("abc", "", false), QStringList({"abc"}));
    EXPECT_EQ(components("--", "-", false), QStringList({"", "", ""}));
}

TEST(StringUtilitiesTest, FullRangeCountsUtf16Units) {
    EXPECT_EQ(fullNSRange(""), (TextRange{0, 0}));
    EXPECT_EQ(fullNSRange("abc"), (TextRange{0, 3}));
    const QString outsideBmp = QString::fromUtf8("a\xf0\x9f\x98\x80"); // a + grinning face
    // Boundaries include both ends, so two characters have three. The emoji is a surrogate pair,
    // which makes the range 1 + 2 = 3 units long.
    EXPECT_EQ(characterBoundaries(outsideBmp).size() - 1, 2);
    EXPECT_EQ(fullNSRange(outsideBmp), (TextRange{0, 3}));
}

TEST(StringUtilitiesTest, ShellQuotedTextReachesTheShellUnchanged) {
    for (const QString& text :
         {QString(), QStringLiteral("plain"), QStringLiteral("it's"), QStringLiteral("'"),
          QStringLiteral("$HOME `id` \\ \"x\" *; |&"), QStringLiteral("two\nlines"),
          QString::fromUtf8("\xc3\xb1 \xf0\x9f\x98\x80")}) {
        SCOPED_TRACE(text.toStdString());
        const QString quoted = shellQuoted(text);
        EXPECT_TRUE(quoted.startsWith('\'') && quoted.endsWith('\''));
        // printf %s adds no line break and leaves backslashes in its argument alone, so the output
        // can be compared exactly.
        const std::string script = "printf %s " + quoted.toStdString();
        EXPECT_EQ(tarn::test::run_process({"/bin/sh", "-c", script}, "/").out, text.toStdString());
    }
    // A single quote cannot be escaped inside single quotes: the quoting closes, adds an escaped
    // quote and opens again.
    EXPECT_EQ(shellQuoted(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
}

// What a terminal would act on is gone from the text; what a reader reads stays, line breaks and tabs
// included.
TEST(StringUtilitiesTest, TerminalControlsLeaveTheTextToRead) {
    // A window title goes with its whole sequence, text included, up to the bell that ends it.
    // Carriage returns stay, and so does "[K]" when no escape character precedes it. The bell and
    // backspace literal is split because "b" and "c" are hex digits and would otherwise be read as
    // part of the escape.
    const struct {
        const char* name;
        QString raw;
        QString read;
    } cases[] = {
        {"git's line clearing", QStringLiteral("Rebasing (1/1)\r\r\x1b[KSuccessfully rebased.\n"),
         QStringLiteral("Rebasing (1/1)\r\rSuccessfully rebased.\n")},
        {"colours", QStringLiteral("\x1b[1;31merror:\x1b[m x\n"), QStringLiteral("error: x\n")},
        {"a window title", QStringLiteral("\x1b]0;title\x07text"), QStringLiteral("text")},
        {"a bell and a backspace",
         QStringLiteral("a\x07"
                        "b\x08"
                        "c"),
         QStringLiteral("abc")},
        {"plain text", QStringLiteral("a\tb\nc [K]"), QStringLiteral("a\tb\nc [K]")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutTerminalControls(c.raw), c.read) << c.name;
}

} // namespace

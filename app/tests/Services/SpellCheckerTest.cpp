/*
 * Tests the spell checking of a text and the opening of dictionaries, with the installed American
 * English dictionary as the working example. A null checker means that no dictionary could be
 * opened.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Services/SpellChecker.h"

namespace {

// The American English dictionary that the installation script installs.
std::unique_ptr<SpellChecker> english() {
    return SpellChecker::openInstalled(QStringLiteral("en_US"), SpellChecker::dictionaryFolders());
}

TEST(SpellCheckerTest, FindsTheMisspeltWordsOfAText) {
    const auto checker = english();
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->isCorrect(QStringLiteral("repository")));
    EXPECT_FALSE(checker->isCorrect(QStringLiteral("teh")));
    using Range = SpellChecker::Range;
    struct Case {
        QString text;
        std::vector<Range> ranges;
    };
    // A range is a start and a length: in "Fix teh parser" the word "teh" starts at 4 and has 3
    // letters. "brake" is a word, so it passes although it is the wrong one here, and the
    // apostrophe in "Don't" doesn't split it.
    const std::vector<Case> cases = {
        {"Fix teh parser", {{4, 3}}},
        {"Fix the parser", {}},
        // Numbers, single letters and identifiers with digits are passed over.
        {"Bump v2 to 3.1 a", {}},
        {"Don't brake the bulid, recieve", {{16, 5}, {23, 7}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker->misspelledRanges(c.text), c.ranges) << c.text.toStdString();
    EXPECT_TRUE(checker->suggestions(QStringLiteral("teh")).contains(QStringLiteral("the")));
}

TEST(SpellCheckerTest, MissingDictionaryOpensNothing) {
    QTemporaryDir folder;
    EXPECT_EQ(SpellChecker::open(folder.path() + "/xx.aff", folder.path() + "/xx.dic"), nullptr);
    // The fallback is looked for in the given folders too, so an empty folder still gives null.
    EXPECT_EQ(SpellChecker::openInstalled(QStringLiteral("xx_XX"), {folder.path()}), nullptr);
    // A locale without a dictionary falls back to American English.
    const auto fallback =
        SpellChecker::openInstalled(QStringLiteral("xx_XX"), SpellChecker::dictionaryFolders());
    ASSERT_NE(fallback, nullptr);
    EXPECT_FALSE(fallback->isCorrect(QStringLiteral("recieve")));
}

} // namespace

// The palette's fuzzy matcher: the table of scores that fixes its constants, smart case, the camel-case
// bonus, the length limit, the traced positions and the filter's order.

#include <cmath>

#include <gtest/gtest.h>

#include "Utils/FuzzyMatch.h"

namespace {

constexpr double kTolerance = 1e-9;

TEST(FuzzyMatchTest, ScoresOfTheTable) {
    struct Case {
        const char* query;
        const char* candidate;
        double score;
        std::vector<qsizetype> positions;
    };
    const Case cases[] = {
        // Inside a word: one leading and one trailing gap, no bonus.
        {"b", "abc", -0.01, {1}},
        // The first byte follows an imagined "/".
        {"a", "abc", 0.89, {0}},
        // 0.9 minus five trailing gaps, whatever the case of the candidate.
        {"b", "Branch", 0.875, {0}},
        {"b", "branch", 0.875, {0}},
        // The camel-case hump: B after the lower-case d earns 0.7; r is at the start (0.9); one inner gap
        // per skipped byte between them, three trailing gaps.
        {"rB", "readBlob", 0.9 + 3 * -0.01 + 0.7 + 3 * -0.005, {0, 4}},
        // A run: the consecutive bonus replaces the byte's own.
        {"ab", "abx", 0.9 + 1.0 - 0.005, {0, 1}},
        // After "-", "_", " " and "." the bonuses 0.8, 0.8, 0.8 and 0.6.
        {"c", "a-c", 2 * -0.005 + 0.8, {2}},
        {"c", "a_c", 2 * -0.005 + 0.8, {2}},
        {"c", "a c", 2 * -0.005 + 0.8, {2}},
        {"c", "a.c", 2 * -0.005 + 0.6, {2}},
        {"m", "src/main.c", 4 * -0.005 + 0.9 + 5 * -0.005, {4}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.query) + " in " + item.candidate);
        const QString query = QString::fromUtf8(item.query);
        const QString candidate = QString::fromUtf8(item.candidate);
        ASSERT_TRUE(fuzzyHasMatch(query, candidate));
        const FuzzyMatchResult match = fuzzyMatch(query, candidate);
        EXPECT_NEAR(match.score, item.score, kTolerance);
        EXPECT_EQ(match.positions, item.positions);
    }
}

TEST(FuzzyMatchTest, SmartCaseSubsequence) {
    struct Case {
        const char* query;
        const char* candidate;
        bool matches;
    };
    const Case cases[] = {
        {"fo", "Fetch Origin", true}, {"FO", "Fetch Origin", true}, {"fO", "foo", false},
        {"Fo", "foo", false},         {"", "anything", true},       {"abc", "ab", false},
        {"ca", "abc", false},         {"é", "café", true},          {"É", "café", false},
    };
    for (const Case& item : cases)
        EXPECT_EQ(fuzzyHasMatch(QString::fromUtf8(item.query), QString::fromUtf8(item.candidate)),
                  item.matches)
            << item.query << " in " << item.candidate;
}

TEST(FuzzyMatchTest, LimitsAndShortcuts) {
    // Equal length: the highest score and every position.
    const FuzzyMatchResult same = fuzzyMatch(QStringLiteral("push"), QStringLiteral("Push"));
    EXPECT_EQ(same.score, Fuzzy::kHighestScore);
    EXPECT_EQ(same.positions, (std::vector<qsizetype>{0, 1, 2, 3}));
    // Equal length without a match is no shortcut.
    EXPECT_LT(fuzzyMatch(QStringLiteral("xyz"), QStringLiteral("abc")).score, 0);
    // An empty query: lowest score and no positions.
    const FuzzyMatchResult empty = fuzzyMatch(QString(), QStringLiteral("abc"));
    EXPECT_EQ(empty.score, Fuzzy::kLowestScore);
    EXPECT_TRUE(empty.positions.empty());
    // 1,024 bytes are scored, 1,025 are not.
    const QString atLimit = QStringLiteral("a") + QString(1023, QLatin1Char('x'));
    const QString aboveLimit = atLimit + QLatin1Char('x');
    EXPECT_NEAR(fuzzyMatch(QStringLiteral("a"), atLimit).score, 0.9 + 1023 * -0.005, kTolerance);
    const FuzzyMatchResult tooLong = fuzzyMatch(QStringLiteral("a"), aboveLimit);
    EXPECT_EQ(tooLong.score, Fuzzy::kLowestScore);
    EXPECT_EQ(tooLong.positions, (std::vector<qsizetype>{0}));
    EXPECT_TRUE(fuzzyFilter(QStringLiteral("a"), QList<QString>{aboveLimit}, [](const QString& s) {
                    return s;
                }).isEmpty());
}

TEST(FuzzyMatchTest, TablesAndBonuses) {
    EXPECT_EQ(fuzzyCharClass()['A'], 2);
    EXPECT_EQ(fuzzyCharClass()['z'], 1);
    EXPECT_EQ(fuzzyCharClass()['7'], 1);
    EXPECT_EQ(fuzzyCharClass()['-'], 0);
    EXPECT_EQ(fuzzyCharClass()[0xc3], 0);
    // Class 0 earns nothing whatever precedes it.
    EXPECT_EQ(fuzzyBonusTable()[0]['/'], 0);
    const std::vector<double> bonuses = fuzzyMatchBonuses(utf8Bytes(QStringLiteral("aB/c-.d")));
    EXPECT_EQ(bonuses, (std::vector<double>{0.9, 0.7, 0, 0.9, 0, 0, 0.6}));
    EXPECT_TRUE(utf8Bytes(QString()).isEmpty());
}

TEST(FuzzyMatchTest, FilterKeepsPositiveScoresBestFirstAndStable) {
    const auto title = [](const QString& text) { return text.section(QLatin1Char('/'), -1); };
    const QList<QString> items{QStringLiteral("abc"), QStringLiteral("Branch"), QStringLiteral("branch"),
                               QStringLiteral("src/main.c"), QStringLiteral("b")};
    // An empty query keeps everything in order.
    EXPECT_EQ(fuzzyFilter(QString(), items, title), items);
    // abc scores below zero and goes; equal scores keep their order; the exact match leads.
    EXPECT_EQ(fuzzyFilter(QStringLiteral("b"), items, title),
              (QList<QString>{QStringLiteral("b"), QStringLiteral("Branch"), QStringLiteral("branch")}));
    // mc through the title main.c; src only through the path as secondary text.
    EXPECT_EQ(fuzzyFilter(QStringLiteral("mc"), items, title), QList<QString>{QStringLiteral("src/main.c")});
    EXPECT_TRUE(fuzzyFilter(QStringLiteral("src"), items, title).isEmpty());
    EXPECT_EQ(fuzzyFilter(QStringLiteral("src"), items, title, [](const QString& text) { return text; }),
              QList<QString>{QStringLiteral("src/main.c")});
}

TEST(FuzzyMatchTest, HighlightIndexesAreCharactersOfTheShownText) {
    EXPECT_EQ(fuzzyHighlightIndexes(QStringLiteral("fo"), QStringLiteral("Fetch Origin")),
              (QList<qsizetype>{0, 6}));
    // After a two-byte character the byte positions map back to characters.
    EXPECT_EQ(fuzzyHighlightIndexes(QStringLiteral("cb"), QString::fromUtf8("café bar")),
              (QList<qsizetype>{0, 5}));
    EXPECT_TRUE(fuzzyHighlightIndexes(QStringLiteral("zz"), QStringLiteral("abc")).isEmpty());
}

} // namespace

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "Models/Diff/WordDiff.h"

namespace {

struct Changes {
    std::vector<QString> oldParts;
    std::vector<QString> newParts;

    friend bool operator==(const Changes&, const Changes&) = default;
};

void PrintTo(const Changes& changes, std::ostream* out) {
    const auto print = [&](const std::vector<QString>& parts) {
        for (const QString& part : parts)
            *out << '"' << part.toStdString() << "\" ";
    };
    *out << "old: ";
    print(changes.oldParts);
    *out << "new: ";
    print(changes.newParts);
}

// The changed parts of two lines that stand in one text, old line first, as in the split layout.
Changes changesOf(const QString& oldLine, const QString& newLine, WordDiff::Budget* budget = nullptr) {
    const QString text = QStringLiteral("header\n") + oldLine + newLine;
    const CharRange oldRange{7, 7 + oldLine.size()};
    const CharRange newRange{oldRange.upperBound, oldRange.upperBound + newLine.size()};
    const WordDiff::ChangedRanges ranges = WordDiff::changedRanges(text, oldRange, text, newRange, budget);
    Changes changes;
    for (const CharRange& range : ranges.oldRanges) {
        EXPECT_GE(range.lowerBound, oldRange.lowerBound);
        EXPECT_LE(range.upperBound, oldRange.upperBound);
        changes.oldParts.push_back(text.mid(range.lowerBound, range.size()));
    }
    for (const CharRange& range : ranges.newRanges) {
        EXPECT_GE(range.lowerBound, newRange.lowerBound);
        EXPECT_LE(range.upperBound, newRange.upperBound);
        changes.newParts.push_back(text.mid(range.lowerBound, range.size()));
    }
    return changes;
}

QString tokens(int count, int changedAt = -1, const QString& changed = QString()) {
    QStringList words;
    for (int index = 0; index < count; ++index)
        words.push_back(index == changedAt ? changed : QStringLiteral("w%1").arg(index));
    return words.join(' ') + '\n';
}

TEST(WordDiffTest, Tokens) {
    const QString text = QStringLiteral("  a_1+b\t(gr\u00f6\u00dfe)\r\n");
    std::vector<QString> values;
    std::vector<CharRange> ranges;
    for (const WordDiff::DiffToken& token : WordDiff::tokenize(text, CharRange{0, text.size()})) {
        values.push_back(token.value.toString());
        ranges.push_back(token.range);
    }
    EXPECT_EQ(values, (std::vector<QString>{"a_1", "+", "b", "(", QStringLiteral("gr\u00f6\u00dfe"), ")"}));
    EXPECT_EQ(ranges.front(), (CharRange{2, 5}));
    // Only the given range is read, with absolute offsets.
    const auto part = WordDiff::tokenize(text, CharRange{3, 6});
    ASSERT_EQ(part.size(), 2u);
    EXPECT_EQ(part[0].value, QStringLiteral("_1"));
    EXPECT_EQ(part[1].range, (CharRange{5, 6}));
}

TEST(WordDiffTest, ChangedParts) {
    struct Case {
        QString oldLine;
        QString newLine;
        Changes changes;
    };
    const std::vector<Case> cases{
        {"int value = 10;\n", "int value = 20;\n", {{"10"}, {"20"}}},
        {"    call(alpha);\n", "    call(beta);\n", {{"alpha"}, {"beta"}}},
        {"same line\n", "same line\n", {}},
        {"   \n", "a b\n", {{}, {"a b"}}},
        {"a b c\n", "a x y c\n", {{"b"}, {"x y"}}},
        // Canonically equivalent words are the same word.
        {QStringLiteral("caf\u00e9 x\n"), QStringLiteral("cafe\u0301 y\n"), {{"x"}, {"y"}}},
        // Non-ASCII letters join their word.
        {QStringLiteral("gr\u00f6\u00dfe\n"),
         QStringLiteral("gr\u00f6\u00dfer\n"),
         {{QStringLiteral("gr\u00f6\u00dfe")}, {QStringLiteral("gr\u00f6\u00dfer")}}},
        // Among equal choices the walk from the end keeps the later token.
        {"a a\n", "a\n", {{"a"}, {}}},
        {"x a b\n", "a b x\n", {{"x"}, {"x"}}},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(changesOf(testCase.oldLine, testCase.newLine), testCase.changes)
            << testCase.oldLine.toStdString();

    // The tie-break marks which of two equal tokens changed.
    const QString text = "a a\na\n";
    const auto ranges = WordDiff::changedRanges(text, {0, 4}, text, {4, 6});
    EXPECT_EQ(ranges.oldRanges, std::vector<CharRange>{(CharRange{0, 1})});
}

TEST(WordDiffTest, LinesInTwoTexts) {
    const QString oldText = "left column\nint value = 10;\n";
    const QString newText = "int value = 20;\n";
    const auto ranges = WordDiff::changedRanges(oldText, {12, 28}, newText, {0, 16});
    EXPECT_EQ(ranges.oldRanges, std::vector<CharRange>{(CharRange{24, 26})});
    EXPECT_EQ(ranges.newRanges, std::vector<CharRange>{(CharRange{12, 14})});
}

TEST(WordDiffTest, LongLinesCompareTheirEnds) {
    // 1001 tokens a side: more than a million pairs.
    EXPECT_EQ(changesOf(tokens(1001, 500, "old"), tokens(1001, 500, "new")), (Changes{{"old"}, {"new"}}));
    const QString oldLine = tokens(1001, 300, "x");
    const QString newLine = tokens(1001, 700, "y");
    const qsizetype oldStart = oldLine.indexOf("x");
    const qsizetype newStart = newLine.indexOf("w300");
    EXPECT_EQ(changesOf(oldLine, newLine),
              (Changes{{oldLine.mid(oldStart, oldLine.indexOf(" w701") - oldStart)},
                       {newLine.mid(newStart, newLine.indexOf(" w701") - newStart)}}));
    // Identical lines leave an empty part on each side.
    EXPECT_EQ(changesOf(tokens(1001), tokens(1001)), (Changes{{""}, {""}}));
    // Up to a million pairs the words are compared: two changes give two parts a side.
    const QString twice = tokens(1000, 300, "x").replace("w700", "x2");
    EXPECT_EQ(changesOf(tokens(1000), twice), (Changes{{"w300", "w700"}, {"x", "x2"}}));
}

TEST(WordDiffTest, ABudgetBoundsTheWorkOfADiff) {
    WordDiff::Budget none(0);
    // The words would give "x" on each side; the ends give the whole lines.
    EXPECT_EQ(changesOf("x a b\n", "a b x\n", &none), (Changes{{"x a b"}, {"a b x"}}));
    // Where a pair differs at one place the ends give the same answer.
    EXPECT_EQ(changesOf("a b c\n", "d c\n", &none), (Changes{{"a b"}, {"d"}}));
    EXPECT_EQ(none.remaining(), 0);

    WordDiff::Budget some(10);
    EXPECT_EQ(changesOf("x a b\n", "a b x\n", &some), (Changes{{"x"}, {"x"}}));
    EXPECT_EQ(some.remaining(), 1);
    EXPECT_EQ(changesOf("x a b\n", "a b x\n", &some), (Changes{{"x a b"}, {"a b x"}}));
    EXPECT_EQ(some.remaining(), 1);
}

} // namespace

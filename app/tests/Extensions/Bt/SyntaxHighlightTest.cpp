#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Extensions/Bt/SyntaxHighlight.h"

namespace {

using Class = SyntaxToken::Class;

// The class of the token that starts at word's first occurrence at or after from and covers it (a line
// comment takes its line feed too); none without one.
std::optional<Class> classOf(const std::vector<SyntaxToken>& tokens, const QString& text, const QString& word,
                             qsizetype from = 0) {
    const qsizetype start = text.indexOf(word, from);
    for (const SyntaxToken& token : tokens) {
        if (token.range.lowerBound == start && token.range.upperBound >= start + word.size())
            return token.tokenClass;
    }
    return std::nullopt;
}

bool anyTokenMeets(const std::vector<SyntaxToken>& tokens, CharRange range) {
    for (const SyntaxToken& token : tokens) {
        if (token.range.meets(range))
            return true;
    }
    return false;
}

const QString kCode = QStringLiteral("int main() {\n    return 42; // done\n}\n");

TEST(SyntaxHighlightTest, WholeTextGetsTheGrammarOfThePath) {
    const auto tokens = syntaxHighlightTokens(QStringLiteral("src/main.cpp"), kCode, std::nullopt);
    ASSERT_TRUE(tokens) << tokens.error().description().toStdString();
    EXPECT_EQ(classOf(*tokens, kCode, QStringLiteral("return")), Class::keyword);
    EXPECT_EQ(classOf(*tokens, kCode, QStringLiteral("42")), Class::number);
    EXPECT_EQ(classOf(*tokens, kCode, QStringLiteral("// done")), Class::comment);
}

TEST(SyntaxHighlightTest, OnlyTheGivenRangesAreColoured) {
    const qsizetype secondLine = kCode.indexOf(QLatin1Char('\n')) + 1;
    const qsizetype thirdLine = kCode.indexOf(QLatin1Char('\n'), secondLine) + 1;
    struct Case {
        std::string name;
        std::vector<CharRange> ranges;
        bool firstLineColoured;
        bool secondLineColoured;
    };
    const std::vector<Case> cases{
        {"no ranges", {}, false, false},
        {"the second line", {{secondLine, thirdLine}}, false, true},
        // Given out of order and overlapping, as a caller may have them.
        {"both lines in any order",
         {{secondLine, thirdLine}, {0, secondLine}, {secondLine + 2, secondLine + 6}},
         true,
         true},
        {"a range beyond the text is cut to it", {{secondLine, kCode.size() + 50}}, false, true},
    };
    for (const Case& test : cases) {
        const auto tokens = syntaxHighlightTokens(QStringLiteral("main.cpp"), kCode, test.ranges);
        ASSERT_TRUE(tokens) << test.name;
        EXPECT_EQ(anyTokenMeets(*tokens, {0, secondLine}), test.firstLineColoured) << test.name;
        EXPECT_EQ(anyTokenMeets(*tokens, {secondLine, thirdLine}), test.secondLineColoured) << test.name;
    }
}

TEST(SyntaxHighlightTest, OffsetsAreUtf16UnitsAndSurviveANul) {
    // Two units for the emoji, one for the NUL: the keyword after them is found where the view shows it.
    QString text = QStringLiteral("// \U0001F600 x");
    text += QChar(0);
    text += QStringLiteral("\nreturn 1;\n");
    const auto tokens = syntaxHighlightTokens(QStringLiteral("a.cpp"), text, std::nullopt);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(classOf(*tokens, text, QStringLiteral("return")), Class::keyword);
}

TEST(SyntaxHighlightTest, APathWithoutGrammarColoursNothing) {
    const auto tokens = syntaxHighlightTokens(QStringLiteral("notes.unknown-kind"), kCode, std::nullopt);
    if (tokens)
        EXPECT_TRUE(tokens->empty());
    else
        EXPECT_EQ(tokens.error().kind(), ResultError::Kind::notFound);
}

} // namespace

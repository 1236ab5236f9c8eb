#include <vector>

#include <gtest/gtest.h>

#include "Utils/LineBreaks.h"

namespace {

using namespace Strings;

// The characters on which the commit area, the revision summary, the revision reader and the ignore
// sheet used to disagree, beside the ones that are never a line break.
TEST(LineBreaksTest, LineBreaksAreOneSetEverywhere) {
    struct Case {
        char16_t unit;
        bool lineBreak;
    };
    const std::vector<Case> cases = {
        {u'\n', true},   {u'\r', true},   {u'\v', true},   {u'\f', true},   {0x0085, true},
        {0x2028, true},  {0x2029, true},  {u' ', false},   {u'\t', false},  {0x00A0, false},
        {0x0009, false}, {0x000E, false}, {0x2027, false}, {0x202A, false}, {u'a', false},
    };
    for (const Case& c : cases) {
        const QString one(QChar(c.unit));
        const QString framed = one + QStringLiteral("a") + one + QStringLiteral("b") + one;
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.unit));
        EXPECT_EQ(isLineBreak(QChar(c.unit)), c.lineBreak);
        EXPECT_EQ(indexOfLineBreak(framed), c.lineBreak ? 0 : -1);
        EXPECT_EQ(indexOfLineBreak(QStringLiteral("a") + one), c.lineBreak ? 1 : -1);
        // Only the ends go: a break between the words stays.
        EXPECT_EQ(trimmingLineBreaks(framed),
                  c.lineBreak ? QStringLiteral("a") + one + QStringLiteral("b") : framed);
    }
    EXPECT_EQ(trimmingLineBreaks(QStringLiteral("\r\n\u2028")), QString());
    EXPECT_EQ(trimmingLineBreaks(QStringLiteral(" \n x \n ")), QStringLiteral(" \n x \n "));
}

TEST(LineBreaksTest, AFileLineEndsAtALineFeedOrCrLf) {
    const std::vector<std::pair<const char16_t*, qsizetype>> cases = {
        {u"ab\n", 1}, {u"ab\r\n", 2}, {u"\r\n", 2},    {u"\n", 1},      {u"ab\n\r", 0}, {u"ab\r", 0},
        {u"ab", 0},   {u"", 0},       {u"a\u2028", 0}, {u"a\r\r\n", 2}, {u"\n\n", 1},
    };
    for (const auto& [text, length] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(lengthOfLineEnd(QString::fromUtf16(text)), length);
    }
}

} // namespace

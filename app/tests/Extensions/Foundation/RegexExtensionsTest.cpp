// Numbers read from capture groups: signs, leading zeros, overflow, groups that took no part.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "Extensions/Foundation/RegexExtensions.h"

namespace {

// One sign and leading zeros are accepted, and the whole capture has to be a number. The largest
// 64-bit value is read, while one more gives nothing instead of wrapping round. Digits outside
// ASCII match the pattern but are not read as a number.
TEST(RegexExtensionsTest, CapturedIntReadsOnlyWholeDecimalNumbers) {
    const QRegularExpression pattern(QStringLiteral("^n=(\\S*)(x)?$"));
    const struct {
        const char* text;
        std::optional<int64_t> expected;
    } cases[] = {
        {"n=007", 7},
        {"n=+5", 5},
        {"n=-3", -3},
        {"n=0", 0},
        {"n=9223372036854775807", INT64_MAX},
        {"n=-9223372036854775808", INT64_MIN},
        {"n=9223372036854775808", std::nullopt},
        {"n=12345678901234567890", std::nullopt},
        {"n=12a", std::nullopt},
        {"n=", std::nullopt},
        {"n=+", std::nullopt},
        {"n=-", std::nullopt},
        {"n=1 2", std::nullopt},
        {"n=+-1", std::nullopt},
        {"n=\u0661\u0662", std::nullopt},
    };
    for (const auto& item : cases) {
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(item.text));
        // \S stops at white space and the pattern is anchored at both ends, so "n=1 2" does not
        // match at all and never gets to capturedInt.
        if (!match.hasMatch()) {
            EXPECT_EQ(item.expected, std::nullopt) << item.text;
            continue;
        }
        EXPECT_EQ(capturedInt(match, 1), item.expected) << item.text;
    }
}

TEST(RegexExtensionsTest, GroupsThatTookNoPartOrDoNotExistGiveNone) {
    // On "42" the second group takes no part because there is no hyphen, and groups 3 and -1 do
    // not exist; all three give nothing. Group 0 is the whole match and reads as 42.
    const QRegularExpression pattern(QStringLiteral("(\\d+)(?:-(\\d+))?"));
    const QRegularExpressionMatch match = pattern.match(QStringLiteral("42"));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(capturedInt(match, 1), 42);
    EXPECT_EQ(capturedInt(match, 2), std::nullopt);
    EXPECT_EQ(capturedInt(match, 3), std::nullopt);
    EXPECT_EQ(capturedInt(match, -1), std::nullopt);
    EXPECT_EQ(capturedInt(match, 0), 42);
}

} // namespace

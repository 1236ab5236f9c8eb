#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "Extensions/Cocoa/AttributedStringExtensions.h"
#include "Platform/AttributedString.h"

namespace {

QTextCharFormat foreground(const QColor& color) {
    QTextCharFormat format;
    format.setForeground(color);
    return format;
}

QTextCharFormat bold() {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

// The text of each run with whether it is bold and its foreground colour name ("" for none).
std::vector<std::tuple<QString, bool, QString>> describe(const AttributedString& string) {
    std::vector<std::tuple<QString, bool, QString>> runs;
    for (const AttributedString::Run& run : string.runs()) {
        runs.emplace_back(string.string().mid(run.start, run.length), run.format.fontWeight() == QFont::Bold,
                          run.format.hasProperty(QTextFormat::ForegroundBrush)
                              ? run.format.foreground().color().name()
                              : QString());
    }
    return runs;
}

TEST(AttributedStringTest, AddingAttributesMergesAndSplitsRuns) {
    AttributedString string(QStringLiteral("abcdef"), foreground(Qt::red));
    string.addAttributes(bold(), {1, 2});
    string.addAttributes(foreground(Qt::blue), {2, 3});
    using Run = std::tuple<QString, bool, QString>;
    EXPECT_EQ(describe(string), (std::vector<Run>{{"a", false, "#ff0000"},
                                                  {"b", true, "#ff0000"},
                                                  {"c", true, "#0000ff"},
                                                  {"de", false, "#0000ff"},
                                                  {"f", false, "#ff0000"}}));
    // Ranges reaching past the end are cut at the end.
    string.addAttributes(bold(), {4, 100});
    EXPECT_EQ(std::get<1>(describe(string).back()), true);
    EXPECT_EQ(string.substring({1, 3}).string(), QStringLiteral("bcd"));
    EXPECT_EQ(describe(string.substring({1, 3})).size(), 3u);
}

TEST(AttributedStringTest, BuiltFromRuns) {
    using Run = std::tuple<QString, bool, QString>;
    const AttributedString string(QStringLiteral("abcdefgh"),
                                  QList<AttributedString::Run>{{1, 2, bold()},
                                                               {3, 1, bold()},
                                                               {5, 1, foreground(Qt::red)},
                                                               // overlapping: left out
                                                               {5, 2, bold()},
                                                               {7, 10, foreground(Qt::blue)}});
    EXPECT_EQ(describe(string), (std::vector<Run>{{"a", false, ""},
                                                  {"bcd", true, ""},
                                                  {"e", false, ""},
                                                  {"f", false, "#ff0000"},
                                                  {"g", false, ""},
                                                  {"h", false, "#0000ff"}}));
    EXPECT_EQ(describe(AttributedString(QStringLiteral("ab"), QList<AttributedString::Run>())),
              (std::vector<Run>{{"ab", false, ""}}));
    EXPECT_TRUE(AttributedString(QString(), QList<AttributedString::Run>{{0, 3, bold()}}).runs().isEmpty());
}

TEST(AttributedStringTest, HighlightRunsOfTwoListsOverlap) {
    // abcdef with list 0 over 1..<4 and list 1 over 2..<5.
    AttributedString string(QStringLiteral("abcdef"));
    addHighlightRuns({{{1, 3}}, {{2, 3}}}, {bold(), foreground(Qt::blue)}, {0, 6}, string);
    using Run = std::tuple<QString, bool, QString>;
    EXPECT_EQ(describe(string), (std::vector<Run>{{"a", false, ""},
                                                  {"b", true, ""},
                                                  {"cd", true, "#0000ff"},
                                                  {"e", false, "#0000ff"},
                                                  {"f", false, ""}}));
}

TEST(AttributedStringTest, LaterHighlightListReplacesSharedProperties) {
    AttributedString string(QStringLiteral("abc"));
    QTextCharFormat first = foreground(Qt::red);
    first.setFontWeight(QFont::Bold);
    addHighlightRuns({{{0, 3}}, {{1, 1}}, {}}, {first, foreground(Qt::blue), bold()}, {0, 3}, string);
    using Run = std::tuple<QString, bool, QString>;
    EXPECT_EQ(describe(string),
              (std::vector<Run>{{"a", true, "#ff0000"}, {"b", true, "#0000ff"}, {"c", true, "#ff0000"}}));
}

TEST(AttributedStringTest, EmptyAndStrayRangesAddNothingWrong) {
    AttributedString string(QStringLiteral("abcdefgh"));
    // An empty range, ranges before the swept part and a range that straddles its start.
    addHighlightRuns({{{0, 1}, {2, 0}, {3, 3}}, {{1, 4}}}, {bold(), foreground(Qt::blue)}, {2, 6}, string);
    using Run = std::tuple<QString, bool, QString>;
    EXPECT_EQ(describe(string), (std::vector<Run>{{"ab", false, ""},
                                                  {"c", false, "#0000ff"},
                                                  {"de", true, "#0000ff"},
                                                  {"f", true, ""},
                                                  {"gh", false, ""}}));
}

TEST(AttributedStringTest, MiddleEllipsisKeepsBothEndsWithTheirAttributes) {
    AttributedString string;
    string.append(QStringLiteral("folder/with/many/parts/"), foreground(Qt::gray));
    string.append(QStringLiteral("file-name.txt"), foreground(Qt::black));
    const QFont font(QStringLiteral("Sans"), 12);
    const double width = string.width(font) / 2;
    const AttributedString shown = string.elided(font, width, Qt::ElideMiddle);
    EXPECT_LE(shown.width(font), width);
    EXPECT_TRUE(shown.string().startsWith(QStringLiteral("folder/")));
    EXPECT_TRUE(shown.string().endsWith(QStringLiteral(".txt")));
    EXPECT_TRUE(shown.string().contains(QChar(0x2026)));
    EXPECT_EQ(shown.attributes(0).foreground().color(), QColor(Qt::gray));
    EXPECT_EQ(shown.attributes(shown.length() - 1).foreground().color(), QColor(Qt::black));
    // A text that fits stays as it is.
    EXPECT_EQ(string.elided(font, string.width(font) + 1, Qt::ElideMiddle), string);
}

TEST(AttributedStringTest, EllipsisNeverSplitsACharacter) {
    // Emoji (surrogate pairs) and a letter with a combining accent.
    const QString text = QStringLiteral("\U0001F600\U0001F600e\u0301\U0001F600\U0001F600");
    const AttributedString string(text);
    const QFont font(QStringLiteral("Sans"), 12);
    for (double width = 0; width < string.width(font); width += 3) {
        for (Qt::TextElideMode mode : {Qt::ElideLeft, Qt::ElideMiddle, Qt::ElideRight}) {
            const QString shown = string.elided(font, width, mode).string();
            for (qsizetype index = 0; index < shown.size(); ++index) {
                if (shown.at(index).isHighSurrogate()) {
                    EXPECT_TRUE(index + 1 < shown.size() && shown.at(index + 1).isLowSurrogate()) << width;
                }
                if (shown.at(index).isLowSurrogate()) {
                    EXPECT_TRUE(index > 0 && shown.at(index - 1).isHighSurrogate()) << width;
                }
                if (shown.at(index) == QChar(0x0301)) {
                    EXPECT_TRUE(index > 0 && shown.at(index - 1) == QLatin1Char('e')) << width;
                }
            }
        }
    }
}

// The picture of text drawn into a box as wide as width.
QImage drawn(const AttributedString& text, const QFont& font, double width, Qt::TextElideMode mode) {
    QImage image(static_cast<int>(width) + 20, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    text.draw(painter, QRectF(0, 0, width, 24), font, Qt::black, Qt::AlignLeft, mode);
    return image;
}

// Plain text is drawn whole when it fits, and shortened with an ellipsis when it is even a little too wide:
// Latin text (which is drawn without being measured when it surely fits), pairs that kerning moves, and
// other scripts.
TEST(AttributedStringTest, PlainTextIsDrawnWholeOnlyWhenItFits) {
    const QFont font(QStringLiteral("Sans"), 12);
    for (const QString& text :
         {QStringLiteral("Fix the parser for empty files"), QStringLiteral("AVATAR To Wa ff fi"),
          QStringLiteral("\u00dcbersicht \u6f22\u5b57 \u0623\u0628")}) {
        const AttributedString string(text);
        const double measured = QFontMetricsF(font).horizontalAdvance(text);
        for (const double width : {measured + 2, measured - 1}) {
            const bool fits = width >= measured;
            const AttributedString expected = string.elided(font, width, Qt::ElideRight);
            EXPECT_EQ(expected.string().endsWith(QChar(0x2026)), !fits) << text.toStdString();
            EXPECT_EQ(drawn(string, font, width, Qt::ElideRight), drawn(expected, font, width, Qt::ElideNone))
                << text.toStdString() << " in " << width;
        }
    }
}

} // namespace

/*
 * Checks the character formats that DiffTextAttributes lays over the text of a diff. Each test
 * parses a small diff, turns it into one patch or a pair of side-by-side patches, and compares
 * formats at offsets found by searching the patch text. Expected colours are resolved from the
 * shared theme with the same palette that the call under test gets.
 */
#include <string>
#include <vector>

#include <QPalette>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "Services/DiffTextAttributes.h"

namespace {

using tarn::test::parsedDiff;

// Gives an invalid colour where no background is set; the colour of a default brush is black and
// would look like a real one.
QColor background(const AttributedString& string, qsizetype index) {
    const QTextCharFormat format = string.attributes(index);
    return format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : QColor();
}

TEST(DiffTextAttributesTest, ThemeAttributesOverTheBase) {
    const auto diff =
        parsedDiff("diff --git tarnSrcPrefix/a.txt tarnDstPrefix/a.txt\nold mode 100644\nnew mode "
                   "100755\n@@ -1,2 +1,2 @@\n-int a = 10;\n+int a = 20;\n c\n");
    const VisualPatch patch = splitVisualPatch(diff, false, VisualDiff::Location::revision);
    QTextCharFormat base;
    // Two marks to follow through the result: the fixed pitch has to survive in every run, while
    // the black text gives way on service lines.
    base.setFontFixedPitch(true);
    base.setForeground(Qt::black);
    const Theme& theme = Theme::shared();
    // One light and one dark palette, since the theme's colours depend on it.
    for (const QPalette& palette : {QPalette(Qt::white), QPalette(QColor(30, 30, 30))}) {
        const AttributedString string = DiffTextAttributes::attributedString(patch, base, palette, theme);
        // The offsets below come from the patch text but index the attributed string, so both must
        // hold the same characters.
        ASSERT_EQ(string.string(), patch.string);
        const QString& text = patch.string;
        const QColor removedLine = theme.diffDeletedColor.resolve(palette);
        const QColor removedWord = theme.diffRemovedHighlightColor.resolve(palette);
        const QColor addedLine = theme.diffAddedColor.resolve(palette);
        const QColor addedWord = theme.diffAddedHighlightColor.resolve(palette);
        const qsizetype deleted = text.indexOf("int a = 10");
        const qsizetype added = text.indexOf("int a = 20");
        EXPECT_EQ(background(string, deleted), removedLine);
        // Offset 8 is the 1 of "10" and offset 10 the semicolon, so the highlight ends with the
        // number.
        EXPECT_EQ(background(string, deleted + 8), removedWord);
        EXPECT_EQ(background(string, deleted + 10), removedLine);
        EXPECT_EQ(background(string, added), addedLine);
        // Offset 9 is the 0, which is the same in both versions: the whole number is highlighted,
        // not just the digit that changed.
        EXPECT_EQ(background(string, added + 9), addedWord);
        // Context lines keep the base; service lines get the theme's colour in place of the base's.
        const qsizetype context = text.indexOf("c\n", added);
        EXPECT_EQ(string.attributes(context), base);
        EXPECT_EQ(string.attributes(0).foreground().color(), theme.diffServiceColor.resolve(palette));
        EXPECT_EQ(string.attributes(text.indexOf("@@")).foreground().color(),
                  theme.diffServiceColor.resolve(palette));
        for (const AttributedString::Run& run : string.runs())
            EXPECT_TRUE(run.format.fontFixedPitch());
    }
}

TEST(DiffTextAttributesTest, AlignmentAndPragmaLines) {
    // Two lines go and one comes, so the new column is a line short and gets a filler line. The
    // marker about the missing newline follows a removed line and so belongs to the old column.
    const auto diff =
        parsedDiff("diff --git tarnSrcPrefix/a.txt tarnDstPrefix/a.txt\n@@ -1,2 +1,1 @@\n-a\n-b\n"
                   "\\ No newline at end of file\n+c\n");
    const auto [left, right] = sideBySideVisualPatches(diff, false, VisualDiff::Location::revision);
    const QPalette palette(Qt::white);
    const Theme& theme = Theme::shared();
    // No theme is passed here, yet the colours must match the shared one.
    const AttributedString newColumn =
        DiffTextAttributes::attributedString(right, QTextCharFormat(), palette);
    // Two characters past the start of "c\n" is the first character of the filler line.
    EXPECT_EQ(background(newColumn, right.string.indexOf("c\n") + 2),
              theme.diffAlignmentColor.resolve(palette));
    const AttributedString oldColumn = DiffTextAttributes::attributedString(left, QTextCharFormat(), palette);
    EXPECT_EQ(oldColumn.attributes(left.string.indexOf("No newline")).foreground().color(),
              theme.diffServiceColor.resolve(palette));
    EXPECT_EQ(DiffTextAttributes::format(VisualPatch::Attribute::alignmentLine, theme, palette),
              theme.diffAlignmentLine.format(palette));
}

} // namespace

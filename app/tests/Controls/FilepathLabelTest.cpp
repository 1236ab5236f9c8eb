/*
 * Checks how a FilepathLabel turns a path, and optionally an old path, into text with the folders
 * in the secondary label colour and the names in the main one. The tests set the paths, flatten
 * the label's attributed text into pairs of text and colour, and compare these with colours
 * resolved for the same label. The last test makes the label too narrow and looks at the shortened
 * text it displays.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include "Controls/FilepathLabel.h"
#include "Services/Theme.h"

namespace {

// The label's runs as (text, colour); the colour is empty for a run without one.
std::vector<std::pair<QString, QString>> runs(const AttributedString& text) {
    std::vector<std::pair<QString, QString>> result;
    // Uncoloured runs are kept with an empty colour instead of being skipped, so the texts of all
    // pairs joined together give the runs' whole text. The colour is written with its alpha, so
    // two colours that differ only in opacity stay apart.
    for (const AttributedString::Run& run : text.runs()) {
        result.emplace_back(text.string().mid(run.start, run.length),
                            run.format.hasProperty(QTextFormat::ForegroundBrush)
                                ? run.format.foreground().color().name(QColor::HexArgb)
                                : QString());
    }
    return result;
}

// The expected colours are resolved against the label itself, so the tests hold in a light and in
// a dark appearance alike.
class FilepathLabelTest : public ::testing::Test {
protected:
    QString folder() const {
        return Theme::shared().secondaryLabelColor.resolve(&label).name(QColor::HexArgb);
    }
    QString name() const { return Theme::shared().labelColor.resolve(&label).name(QColor::HexArgb); }

    FilepathLabel label;
};

using Runs = std::vector<std::pair<QString, QString>>;

TEST_F(FilepathLabelTest, FolderAndNameInTheirColours) {
    label.setFilepath(QStringLiteral("src/app/main.c"));
    EXPECT_TRUE(label.hasAttributedText());
    // The split comes after the last slash, and the slash belongs to the folder: "src/app/" and
    // "main.c".
    EXPECT_EQ(runs(label.attributedStringValue()), (Runs{{"src/app/", folder()}, {"main.c", name()}}));
    // If both colours were equal, the comparison above could not show which part got which.
    EXPECT_NE(folder(), name());
}

TEST_F(FilepathLabelTest, PathWithoutAFolderIsPlain) {
    label.setFilepath(QStringLiteral("README"));
    EXPECT_FALSE(label.hasAttributedText());
    // The text is still there as a single run, only without a colour of its own.
    EXPECT_EQ(runs(label.attributedStringValue()), (Runs{{"README", ""}}));
    // A null path must give no runs at all, not one empty run.
    label.setFilepath(QString());
    EXPECT_EQ(label.stringValue(), QString());
    EXPECT_TRUE(label.attributedStringValue().runs().isEmpty());
}

TEST_F(FilepathLabelTest, Renames) {
    label.setOldFilepath(QStringLiteral("a/b.txt"));
    label.setFilepath(QStringLiteral("c/d.txt"));
    // The arrow with its spaces takes the colour of the old name and joins its run, which gives
    // four runs here. Neighbouring pieces of one colour form a single run: once the new path has
    // no folder, "b.txt", the arrow and "d.txt" are one piece.
    EXPECT_EQ(runs(label.attributedStringValue()), (Runs{{"a/", folder()},
                                                         {QStringLiteral("b.txt \u2192 "), name()},
                                                         {"c/", folder()},
                                                         {"d.txt", name()}}));
    // Paths without a folder keep the old one too: a rename at the top of the working tree shows as one.
    label.setOldFilepath(QStringLiteral("b.txt"));
    // Only the old path was set again, so either setter must rebuild the text from both paths.
    EXPECT_EQ(runs(label.attributedStringValue()),
              (Runs{{QStringLiteral("b.txt \u2192 "), name()}, {"c/", folder()}, {"d.txt", name()}}));
    label.setOldFilepath(QStringLiteral("a/b.txt"));
    label.setFilepath(QStringLiteral("d.txt"));
    EXPECT_EQ(runs(label.attributedStringValue()),
              (Runs{{"a/", folder()}, {QStringLiteral("b.txt \u2192 d.txt"), name()}}));
    label.setOldFilepath(QStringLiteral("long.txt"));
    label.setFilepath(QStringLiteral("story.txt"));
    // Neither path has a folder to set apart, yet the text is still an attributed one, unlike a
    // plain path without a folder.
    EXPECT_TRUE(label.hasAttributedText());
    EXPECT_EQ(label.stringValue(), QStringLiteral("long.txt \u2192 story.txt"));
    // The same path twice is no rename.
    label.setOldFilepath(QStringLiteral("story.txt"));
    EXPECT_FALSE(label.hasAttributedText());
    EXPECT_EQ(runs(label.attributedStringValue()), (Runs{{"story.txt", ""}}));
}

TEST_F(FilepathLabelTest, LongPathLosesItsMiddleAndKeepsTheColouredEnds) {
    label.setFilepath(
        QStringLiteral("very/long/folder/names/that/go/on/and/on/for/a/while/the-file-name.swift"));
    // Half of the preferred width forces a cut whatever font is in use.
    label.resize(label.sizeHint().width() / 2, label.sizeHint().height());
    label.show();
    QApplication::processEvents();
    const AttributedString shown = label.displayedText();
    EXPECT_TRUE(shown.string().startsWith(QStringLiteral("very/")));
    // Only the tail of the file name is asked for, as the cut may reach into the name itself.
    EXPECT_TRUE(shown.string().endsWith(QStringLiteral("name.swift")));
    EXPECT_TRUE(shown.string().contains(QChar(0x2026)));
    // Measured with the label's own font: the shortened text has to fit the space inside the
    // margins.
    EXPECT_LE(shown.width(label.font()), label.contentsRect().width());
    const Runs shownRuns = runs(shown);
    // With fewer than two runs, the first and the last would be the same one and could not carry
    // both colours.
    ASSERT_GE(shownRuns.size(), 2u);
    EXPECT_EQ(shownRuns.front().second, folder());
    EXPECT_EQ(shownRuns.back().second, name());
    // At full width nothing is cut.
    label.resize(label.sizeHint());
    // Compares the formatted text as a whole, so the colours must come back along with the
    // letters.
    EXPECT_EQ(label.displayedText(), label.attributedStringValue());
}

} // namespace

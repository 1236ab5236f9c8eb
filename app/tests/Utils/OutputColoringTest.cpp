/*
 * Covers the path from raw git output to formatted text. colorizeGitOutput turns a string into an
 * AttributedOutput that holds a style and a link per character, and outputFormat turns a style,
 * palette and link into a Qt character format. The first tests check styles, links and run
 * boundaries on short literals. The last one runs real git commands, colours what the job monitor
 * collected and inserts it into a QTextDocument, where the formats are read back.
 */
#include <optional>
#include <string>
#include <vector>

#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "GitOutputSample.h"
#include "Platform/DesktopAppearance.h"
#include "Services/OutputColoring.h"
#include "Services/Theme.h"

namespace {

// Stands in the coloured string wherever the raw text had "->", so an expected part that contains
// an arrow must be spelled with it to be found.
const QChar kArrow(0x2192);

// The one style of every character of the first occurrence of part (after from), or none when the part
// is missing or mixes styles.
std::optional<OutputStyle> styleOf(const AttributedOutput& output, const QString& part, qsizetype from = 0) {
    // The search runs in the coloured string, not in the raw text.
    const qsizetype start = output.string().indexOf(part, from);
    // An empty part would give the loop nothing to compare and report the style at the start as a
    // match, so it counts as missing.
    if (start < 0 || part.isEmpty())
        return std::nullopt;
    const OutputStyle style = output.styleAt(start);
    // Every character is compared with the first one. For "error: see hint: x" the whole line
    // gives no style, because strong changes to hint at index 11; a test has to ask for each piece
    // separately.
    for (qsizetype index = start; index < start + part.size(); ++index) {
        if (output.styleAt(index) != style)
            return std::nullopt;
    }
    return style;
}

// One row of the keyword table: text is the raw input, part is what to look up in the coloured
// result, and name appears only in the failure message.
struct StyleCase {
    const char* name;
    QString text;
    QString part;
    OutputStyle style;
};

// Where two keywords share a line, the rows fix which one wins. In "error: see hint: x" the error
// colours the line from index 0, then the hint recolours it from index 11, leaving the 11
// characters "error: see " strong. In "hint: see error: x" the hint starts first and covers the
// error completely.
TEST(OutputColoringTest, KeywordsColourFromTheKeywordToTheEndOfItsLine) {
    const std::vector<StyleCase> cases = {
        {"plain text keeps the base", "Already up to date.\n", "Already up to date.", OutputStyle::base},
        {"upper-case keyword", "ERROR: something broke\nnext\n", "ERROR: something broke",
         OutputStyle::strong},
        {"the line after keeps the base", "ERROR: something broke\nnext\n", "next", OutputStyle::base},
        {"text before the keyword keeps the base", "  Counting objects: 12\n", "  ", OutputStyle::base},
        {"progress line from the keyword", "  Counting objects: 12\n", "Counting objects: 12",
         OutputStyle::quiet},
        {"command line wins over a warning in it", "$ git commit -m \"warning: x\"\n",
         "$ git commit -m \"warning: x\"", OutputStyle::strong},
        {"no line break: to the end of the text", "fatal: no newline", "fatal: no newline",
         OutputStyle::strong},
        {"a carriage return ends the line", "Writing objects: 1\rdone\n", "done", OutputStyle::base},
        {"a line separator ends the line", QString("hint: a") + QChar(0x2028) + "b", "b", OutputStyle::base},
        {"hint", "hint: Updates were rejected\n", "hint: Updates were rejected", OutputStyle::hint},
        {"the application's notices", "tarn: Repository is locked\n", "tarn: Repository is locked",
         OutputStyle::strongHint},
        {"hints come after errors", "hint: see error: x\n", "hint: see error: x", OutputStyle::hint},
        {"an error line keeps its start", "error: see hint: x\n", "error: see ", OutputStyle::strong},
        {"and its hint from there", "error: see hint: x\n", "hint: x", OutputStyle::hint},
        {"warning needs its space", "warning:x\n", "warning:x", OutputStyle::base},
        {"remote lines keep their prefix", "remote: warning: late\n", "remote: ", OutputStyle::base},
        {"remote warning", "remote: warning: late\n", "warning: late", OutputStyle::warning},
        {"tail that starts inside a line", "objects: 3, done.\nhint: y", "objects: 3, done.",
         OutputStyle::base},
    };
    for (const StyleCase& test : cases) {
        const AttributedOutput output = colorizeGitOutput(test.text);
        EXPECT_EQ(styleOf(output, test.part), test.style) << test.name;
    }
}

TEST(OutputColoringTest, ArrowsAreReplacedEverywhere) {
    // Only the two characters "->" are replaced, so "x-->y" keeps its first dash. The string gets
    // shorter by one for each arrow, which is why positions in the raw text can't be used in the
    // coloured one.
    EXPECT_EQ(colorizeGitOutput("a->b x-->y\n").string(), QString("a") + kArrow + "b x-" + kArrow + "y\n");
}

TEST(OutputColoringTest, EachLineGetsARuleOnceFromItsFirstKeyword) {
    const AttributedOutput output = colorizeGitOutput("error: a error: b\nerror: c\n");
    EXPECT_EQ(styleOf(output, "error: a error: b"), OutputStyle::strong);
    EXPECT_EQ(styleOf(output, "error: c"), OutputStyle::strong);
    // An empty keyword must colour nothing, although an empty string can be found at every
    // position.
    AttributedOutput empty("abc", OutputStyle::base);
    colorizeLines("", empty, OutputStyle::strong);
    EXPECT_EQ(styleOf(empty, "abc"), OutputStyle::base);
}

TEST(OutputColoringTest, OnlyWebAddressesBecomeLinks) {
    const AttributedOutput output =
        colorizeGitOutput("See https://example.com/a/b. Or http://x.org/wiki/Git_(software), "
                          "ftp://ftp.example.com/f file:///etc/passwd www.example.com ftp.example.com "
                          "HTTPS://UP.EXAMPLE.COM/\n");
    std::vector<QString> links;
    for (const AttributedOutput::Run& run : output.runs()) {
        if (!run.link.isEmpty()) {
            // The link target must equal the text shown. This can be compared run by run because
            // the line has one style; a style change inside an address would cut it into several
            // runs.
            EXPECT_EQ(output.string().mid(run.start, run.length), run.link);
            links.push_back(run.link);
        }
    }
    EXPECT_EQ(links, (std::vector<QString>{"https://example.com/a/b", "http://x.org/wiki/Git_(software)",
                                           "HTTPS://UP.EXAMPLE.COM/"}));

    EXPECT_TRUE(isClickableLink(QUrl("https://example.com/")));
    EXPECT_TRUE(isClickableLink(QUrl("http://example.com")));
    for (const char* refused : {"file:///etc/passwd", "ftp://example.com/", "javascript:alert(1)",
                                "www.example.com", "https://", "mailto:a@example.com"})
        EXPECT_FALSE(isClickableLink(QUrl(refused))) << refused;
}

TEST(OutputColoringTest, RunsCutWhereStyleOrLinkChange) {
    // Arguments are start, length and value. The strong style covers 2 to 5 and the first link 4
    // to 6, so cuts fall at 2, 4, 6 and 7. The style at -5 ends before the text and changes
    // nothing, and the one at 7 with length 100 is clipped to the last character. The link at 6
    // with length 10 passes the end of the 8 characters and is not applied at all, not even to
    // index 7, which has no link yet.
    AttributedOutput output("abcdefgh", OutputStyle::base);
    output.addStyle(2, 4, OutputStyle::strong);
    output.addLink(4, 3, "https://x.org");
    output.addStyle(-5, 1, OutputStyle::quiet);
    output.addStyle(7, 100, OutputStyle::hint);
    output.addLink(6, 10, "https://outside.org");
    using Run = AttributedOutput::Run;
    EXPECT_EQ(output.runs(), (std::vector<Run>{{0, 2, OutputStyle::base, {}},
                                               {2, 2, OutputStyle::strong, {}},
                                               {4, 2, OutputStyle::strong, "https://x.org"},
                                               {6, 1, OutputStyle::base, "https://x.org"},
                                               {7, 1, OutputStyle::hint, {}}}));
    EXPECT_EQ(output.linkAt(5), "https://x.org");
    EXPECT_EQ(output.linkAt(7), "");
}

TEST(OutputColoringTest, FormatsUseTheFixedWidthFontAndTheThemeColours) {
    const Theme& theme = Theme::shared();
    const QPalette dark = DesktopAppearance::darkPalette();
    // base and strong share a colour and differ only in weight, as do hint and strongHint, so both
    // bold and colour have to be checked to tell the styles apart.
    const struct {
        OutputStyle style;
        bool bold;
        const ThemeColor* color;
    } cases[] = {
        {OutputStyle::base, false, &theme.codeTextColor},
        {OutputStyle::quiet, false, &theme.shellOutputNonImportantTextColor},
        {OutputStyle::strong, true, &theme.codeTextColor},
        {OutputStyle::warning, false, &theme.shellOutputWarningTextColor},
        {OutputStyle::hint, false, &theme.errorHintTextColor},
        {OutputStyle::strongHint, true, &theme.errorHintTextColor},
    };
    for (const auto& test : cases) {
        const QTextCharFormat format = outputFormat(test.style, dark);
        EXPECT_EQ(format.font().bold(), test.bold);
        EXPECT_EQ(format.font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        EXPECT_EQ(format.font().pointSizeF(), 12.0);
        EXPECT_EQ(format.foreground().color(), test.color->resolve(dark));
        EXPECT_FALSE(format.isAnchor());
    }
    // The optional third argument makes the format an anchor; the loop above has shown that
    // without it there is none.
    const QTextCharFormat link = outputFormat(OutputStyle::base, dark, "https://x.org");
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), "https://x.org");
    EXPECT_TRUE(link.fontUnderline());
}

using OutputColoringGitTest = tarn::test::GitOutputSampleTest;

// Real git output, as a job collects it, coloured and laid into a text document.
TEST_F(OutputColoringGitTest, RealGitOutputIsColouredByItsMeaning) {
    // The repositories must exist before the sample commands run in them, and the output is read
    // only after that.
    makeSampleRepositories();
    JobMonitor monitor;
    runSampleCommands(monitor);
    const QString raw = monitor.output();
    const AttributedOutput output = colorizeGitOutput(raw);
    const QString& text = output.string();
    // Stops here if an arrow was left in place, since the expected parts below are written with
    // the replaced character.
    ASSERT_FALSE(text.contains("->"));

    // Parts stop before anything that can differ between runs, such as object counts or the quoted
    // path after "refs to". styleOf looks at the first occurrence only, so each part must be
    // specific enough to hit its intended line.
    const std::vector<std::pair<QString, OutputStyle>> expected = {
        {"$ git push origin topic", OutputStyle::strong},
        {"Enumerating objects: ", OutputStyle::quiet},
        {"Total ", OutputStyle::quiet},
        {"remote: ", OutputStyle::base},
        {"warning: the mirror is behind", OutputStyle::warning},
        {QString(" * [new branch]      topic ") + kArrow + " topic", OutputStyle::strong},
        {QString(" ! [rejected]        main ") + kArrow + " main (fetch first)", OutputStyle::strong},
        {"error: failed to push some refs to '", OutputStyle::strong},
        {"hint: Updates were rejected because the remote contains work that you do", OutputStyle::hint},
        {"Auto-merging f", OutputStyle::quiet},
        {"CONFLICT (content): Merge conflict in f", OutputStyle::strong},
        {"Automatic merge failed; fix conflicts and then commit the result.", OutputStyle::strong},
        {"Cloning into 'empty'...", OutputStyle::base},
        {"warning: You appear to have cloned an empty repository.", OutputStyle::warning},
        {"fatal: Needed a single revision", OutputStyle::strong},
    };
    for (const auto& [part, style] : expected)
        EXPECT_EQ(styleOf(output, part), style) << part.toStdString() << "\nin\n" << raw.toStdString();

    const QString mergeRequest = QString::fromLatin1(tarn::test::kSampleMergeRequestUrl);
    const qsizetype linkAt = text.indexOf(mergeRequest);
    ASSERT_GE(linkAt, 0) << raw.toStdString();
    EXPECT_EQ(output.linkAt(linkAt), mergeRequest);
    // Checking the last character as well as the first shows that the link does not stop short of
    // the end of the address.
    EXPECT_EQ(output.linkAt(linkAt + mergeRequest.size() - 1), mergeRequest);
    for (const char* plain :
         {"ftp://mirror.example.com/project.git", "file:///etc/passwd", "www.example.com"}) {
        // The address must be present in the text first; otherwise a missing link would prove
        // nothing.
        const qsizetype at = text.indexOf(plain);
        ASSERT_GE(at, 0) << plain;
        EXPECT_EQ(output.linkAt(at), "") << plain;
    }

    // In a document every character carries the font, colour and link of its style.
    const QPalette palette = DesktopAppearance::lightPalette();
    QTextDocument document;
    QTextCursor cursor(&document);
    output.insert(cursor, palette);
    auto formatAt = [&](const QString& part) {
        const QTextCursor found = document.find(part);
        EXPECT_FALSE(found.isNull()) << part.toStdString();
        QTextCursor at(&document);
        // charFormat reports the character before the cursor, so the cursor goes one past the
        // start of the match. At the start itself it could report the end of the preceding text.
        at.setPosition(found.selectionStart() + 1);
        return at.charFormat();
    };
    const QTextCharFormat error = formatAt("fatal: Needed");
    EXPECT_TRUE(error.font().bold());
    EXPECT_EQ(error.foreground().color(), Theme::shared().codeTextColor.resolve(palette));
    const QTextCharFormat hint = formatAt("hint: Updates");
    EXPECT_FALSE(hint.font().bold());
    EXPECT_EQ(hint.foreground().color(), Theme::shared().errorHintTextColor.resolve(palette));
    const QTextCharFormat warning = formatAt("warning: You appear");
    EXPECT_EQ(warning.foreground().color(), Theme::shared().shellOutputWarningTextColor.resolve(palette));
    const QTextCharFormat quiet = formatAt("Auto-merging f");
    EXPECT_EQ(quiet.foreground().color(), Theme::shared().shellOutputNonImportantTextColor.resolve(palette));
    // The beginning of the address is enough to find it, because anchorHref returns the whole
    // target.
    const QTextCharFormat link = formatAt("https://git.example.com");
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), mergeRequest);
    EXPECT_FALSE(formatAt("ftp://mirror").isAnchor());
    EXPECT_FALSE(formatAt("file:///etc").isAnchor());
}

} // namespace

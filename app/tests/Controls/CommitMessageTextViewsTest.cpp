/*
 * Checks the subject and description editors of a commit message: the counter of characters left,
 * the keys and pastes handed to a delegate, paragraph wrapping with its guide line, and spelling
 * marks. Text is set directly or typed with simulated keys, and the results are read back from the
 * views themselves. The subject view takes its length limit from a defaults store that the fixture
 * creates afresh for each test, so a changed limit does not carry over.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "Controls/CommitMessageTextViews.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/SpellChecker.h"
#include "Services/Theme.h"

namespace {

class CommitMessageTextViewsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Built from the folder's path, so the folder has to be declared first; members are
    // initialised in order of declaration.
    UserDefaults defaults{folder.path() + "/defaults.json"};
};

TEST_F(CommitMessageTextViewsTest, CounterShowsTheCharactersLeft) {
    CommitHeaderTextView subject(nullptr, &defaults);
    subject.resize(400, 30);
    subject.show();
    const Theme& theme = Theme::shared();
    struct Case {
        int length;
        QString text;
        QColor color;
    };
    // The text is 50 minus the length, so 51 characters give -1. Lengths 50 and 70 are the last of
    // their colour and 51 and 71 the first of the next. The short subject at the end shows that
    // red does not stick.
    const std::vector<Case> cases = {
        {50, "0", theme.tertiaryLabelColor.resolve(&subject)},
        {51, "-1", theme.secondaryLabelColor.resolve(&subject)},
        {70, "-20", theme.secondaryLabelColor.resolve(&subject)},
        {71, "-21", QColor(Qt::red)},
        {3, "47", theme.tertiaryLabelColor.resolve(&subject)},
    };
    for (const Case& c : cases) {
        subject.setString(QString(c.length, QLatin1Char('x')));
        QLabel* counter = subject.characterCountTextField();
        EXPECT_TRUE(counter->isVisible()) << c.length;
        EXPECT_EQ(counter->text(), c.text) << c.length;
        EXPECT_EQ(counter->palette().color(QPalette::WindowText), c.color) << c.length;
    }
    EXPECT_EQ(subject.characterCountTextField()->toolTip(),
              QString("The recommended subject line should be 50 characters or less"));
    subject.setString(QString());
    // An empty subject hides the counter instead of showing the full 50.
    EXPECT_FALSE(subject.characterCountTextField()->isVisible());

    // A changed limit counts at the next update.
    byKey(defaults).set("commitSubjectLimitLow", qint64(10));
    subject.setString(QString(12, QLatin1Char('y')));
    // 10 - 12 = -2. Setting the text is what makes the view read the new limit.
    EXPECT_EQ(subject.characterCountTextField()->text(), QString("-2"));
    EXPECT_EQ(subject.characterCountTextField()->toolTip(),
              QString("The recommended subject line should be 10 characters or less"));
}

// One object serves both views, so its counts add up across them; takePaste decides whether
// handlePaste claims a paste.
struct RecordingDelegate : CommitHeaderTextViewDelegate, CommitDescriptionTextViewDelegate {
    void insertNewline() override { ++newlines; }
    bool handlePaste(const QString&) override { return takePaste; }
    void moveUpOrDown() override { ++arrows; }
    void deleteBackward() override { ++deletes; }
    int newlines = 0;
    int arrows = 0;
    int deletes = 0;
    bool takePaste = false;
};

TEST_F(CommitMessageTextViewsTest, KeysGoToTheDelegate) {
    RecordingDelegate delegate;
    CommitHeaderTextView subject(nullptr, &defaults);
    CommitDescriptionTextView description;
    subject.customDelegate = &delegate;
    description.customDelegate = &delegate;
    QTest::keyClicks(&subject, "abc");
    QTest::keyClick(&subject, Qt::Key_Return);
    QTest::keyClick(&subject, Qt::Key_Up);
    QTest::keyClick(&subject, Qt::Key_Down);
    // Return adds no line break to the subject; it is only reported.
    EXPECT_EQ(subject.string(), QString("abc"));
    EXPECT_EQ(delegate.newlines, 1);
    EXPECT_EQ(delegate.arrows, 2);
    QTest::keyClicks(&description, "x");
    QTest::keyClick(&description, Qt::Key_Return);
    QTest::keyClick(&description, Qt::Key_Backspace);
    // Return does break the line in the description, and Backspace removes that break, leaving
    // "x". The delegate still hears of the Backspace.
    EXPECT_EQ(description.string(), QString("x"));
    EXPECT_EQ(delegate.deletes, 1);

    // A paste the delegate does not take goes into the subject on one line.
    QApplication::clipboard()->setText("one\ntwo");
    subject.paste();
    EXPECT_EQ(subject.string(), QString("abcone two"));
    delegate.takePaste = true;
    subject.paste();
    // The delegate claimed this paste, so the view must not insert it a second time.
    EXPECT_EQ(subject.string(), QString("abcone two"));
}

TEST_F(CommitMessageTextViewsTest, PageGuideAndWrapping) {
    CommitDescriptionTextView description;
    description.resize(600, 300);
    description.show();
    // Forty words make one line of 199 characters, followed by an empty line and a short paragraph
    // that wrapping must leave alone.
    const QString words = QString("word ").repeated(40).trimmed() + "\n\nsecond paragraph";
    struct Case {
        int guide;
        int width;
    };
    // A guide at 0 means there is none, and wrapping then falls back to 80 columns. At 20, four
    // words fit on a line (19 characters).
    for (const Case& c : std::vector<Case>{{0, 80}, {72, 72}, {20, 20}}) {
        description.pageGuideLinePosition = c.guide;
        description.setString(words);
        description.wrapParagraphAtRuler();
        const QStringList lines = description.string().split('\n');
        for (const QString& line : lines)
            EXPECT_LE(line.size(), c.width) << c.guide;
        EXPECT_TRUE(description.string().endsWith("\n\nsecond paragraph")) << c.guide;
        // The unwrapped text already splits into three lines, so only a fourth proves that a break
        // was added.
        EXPECT_GT(lines.size(), 3) << c.guide;
        // One undo brings the text back.
        description.undo();
        EXPECT_EQ(description.string(), words) << c.guide;
    }
    description.pageGuideLinePosition = 0;
    EXPECT_FALSE(description.drawsPageGuide());
    description.pageGuideLinePosition = 72;
    description.clearFocus();
    // By default the guide shows only while the view has focus, so the focus is cleared first.
    // Turning the flag off below lifts that condition.
    EXPECT_FALSE(description.drawsPageGuide());
    description.showWhenFirstResponderOnly = false;
    EXPECT_TRUE(description.drawsPageGuide());

    std::unique_ptr<QMenu> menu(description.createMenu(QPoint(1, 1)));
    // Fatal, because the next lines index the first two actions.
    ASSERT_GE(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QString("Wrap Paragraph at Ruler"));
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
}

TEST_F(CommitMessageTextViewsTest, SpellCheckingUnderlinesUnknownWords) {
    // Held here for the whole test and declared before the view, which gets only a plain pointer
    // to it.
    const auto checker = SpellChecker::openInstalled("en_US", SpellChecker::dictionaryFolders());
    ASSERT_NE(checker, nullptr);
    CommitHeaderTextView subject(nullptr, &defaults, checker.get());
    subject.setString("Fix teh parser");
    // Gives the start and length of the first marked word, or -1, -1 if there is none. The marks
    // are read from the block's layout, where they sit apart from the text's own formatting.
    const auto underlined = [&] {
        for (const QTextLayout::FormatRange& range : subject.document()->firstBlock().layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                return std::pair<int, int>(range.start, range.length);
        return std::pair<int, int>(-1, -1);
    };
    // Passing a checker does not turn checking on by itself.
    EXPECT_EQ(underlined(), std::pair(-1, -1));
    subject.setContinuousSpellCheckingEnabled(true);
    // "teh" starts at index 4, after "Fix " and is three letters long.
    EXPECT_EQ(underlined(), std::pair(4, 3));
    subject.setContinuousSpellCheckingEnabled(false);
    EXPECT_EQ(underlined(), std::pair(-1, -1));
}

} // namespace

/*
 * Checks text view helpers on a live, laid-out widget, and text functions that need no widget
 * against tables of expected results. The fixture shows a fresh 300 by 200 QTextEdit for each
 * test; a test fills it, runs the event loop so that layout and scroll range settle, and then
 * compares a helper's answer with what Qt's own document layout reports. Offsets into the text
 * count UTF-16 units from 0, while the line numbers given to the user start at 1 and Qt's block
 * numbers at 0.
 */
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "Extensions/Cocoa/TextViewExtensions.h"
#include "Extensions/Foundation/TextWrapping.h"
#include "Services/Theme.h"

namespace {

QString numberedLines(int count) {
    QStringList lines;
    for (int index = 0; index < count; ++index)
        lines.append(QStringLiteral("line %1").arg(index, 3, 10, QLatin1Char('0')));
    return lines.join(QLatin1Char('\n'));
}

class TextViewExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(300, 200);
        view.show();
        // Delivers the pending show and resize events, so the viewport has its final size before a
        // test lays out text in it.
        QApplication::processEvents();
    }
    QTextEdit view;
};

TEST_F(TextViewExtensionsTest, UnwrappedLinesStillWrapAtTheLargeWidth) {
    QFontMetrics metrics(view.font());
    QString line;
    // Measured in the view's own font, so the text is at least 3000 pixels wide whichever font the
    // platform picks. The assertion of two lines below holds only while kUnwrappedLineWidth is
    // smaller than that.
    while (metrics.horizontalAdvance(line) < 3000)
        line += QStringLiteral("word ");
    view.setPlainText(line);

    setWrapsLines(&view, false);
    EXPECT_EQ(view.lineWrapMode(), QTextEdit::FixedPixelWidth);
    EXPECT_EQ(view.lineWrapColumnOrWidth(), kUnwrappedLineWidth);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QApplication::processEvents();
    // The text has no line break, so it is a single block and the line count of that block's
    // layout is the number of lines on screen.
    const QTextLayout* layout = view.document()->firstBlock().layout();
    const int unwrappedLines = layout->lineCount();
    ASSERT_GE(unwrappedLines, 2);
    for (int index = 0; index < unwrappedLines; ++index)
        EXPECT_LE(layout->lineAt(index).naturalTextWidth(), kUnwrappedLineWidth);

    setWrapsLines(&view, true);
    EXPECT_EQ(view.lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QApplication::processEvents();
    // The view is 300 pixels wide, so a text of 3000 pixels takes about ten lines or more once it
    // wraps at the widget again.
    EXPECT_GT(view.document()->firstBlock().layout()->lineCount(), unwrappedLines);
}

TEST_F(TextViewExtensionsTest, VisibleRangeAndFirstVisiblePositionFollowTheScrolling) {
    view.setPlainText(numberedLines(200));
    QApplication::processEvents();
    const std::optional<Strings::TextRange> top = visibleCharacterRange(&view);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->location, 0);
    EXPECT_GT(top->length, 0);
    // The upper bound shows that the range is what fits the view, not the whole document: 200
    // lines of nine characters make 1800, and half of them would be 100 lines in a view 200 pixels
    // high.
    EXPECT_LT(top->length, view.document()->characterCount() / 2);
    const std::optional<std::pair<qsizetype, double>> first = firstVisibleCharacterPosition(&view);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, 0);

    // Scroll so that the view's top lies a few pixels into line 50.
    const QTextBlock block = view.document()->findBlockByNumber(50);
    // The rectangle is in document coordinates, and the vertical scroll bar counts in the same
    // pixels, so a block's top can be set directly as the scroll value.
    const QRectF blockRect = view.document()->documentLayout()->blockBoundingRect(block);
    view.verticalScrollBar()->setValue(static_cast<int>(blockRect.top()) + 3);
    const std::optional<Strings::TextRange> scrolled = visibleCharacterRange(&view);
    ASSERT_TRUE(scrolled);
    // A line that is cut off at the top still counts as visible, and the range starts at the
    // beginning of that line.
    EXPECT_EQ(scrolled->location, block.position());
    const std::optional<std::pair<qsizetype, double>> position = firstVisibleCharacterPosition(&view);
    ASSERT_TRUE(position);
    EXPECT_EQ(position->first, block.position());
    // The second value is how many pixels of the line lie above the view's top. The cast drops the
    // fraction of the block's top, so the offset is 3 or slightly less: a top of 804.6 scrolls to
    // 807 and leaves 2.4.
    EXPECT_NEAR(position->second, view.verticalScrollBar()->value() - blockRect.top(), 0.5);
    EXPECT_GT(position->second, 0);
}

TEST_F(TextViewExtensionsTest, SwitchingWrappingKeepsTheVisibleTextInView) {
    QString text;
    for (int index = 0; index < 100; ++index)
        text += QStringLiteral(
                    "paragraph %1 with enough words to wrap in a narrow view of three hundred pixels\n")
                    .arg(index);
    view.setPlainText(text);
    QApplication::processEvents();
    const QTextBlock block = view.document()->findBlockByNumber(60);
    view.verticalScrollBar()->setValue(
        static_cast<int>(view.document()->documentLayout()->blockBoundingRect(block).top()));
    // Without wrapping the paragraphs take fewer lines and the document gets shorter, so the old
    // scroll value would show text far beyond paragraph 60. The switch therefore has to scroll to
    // the text that was visible, not keep the number.
    setWrapsLines(&view, false);
    QApplication::processEvents();
    const std::optional<Strings::TextRange> visible = visibleCharacterRange(&view);
    ASSERT_TRUE(visible);
    EXPECT_LE(visible->location, block.position());
    // Strictly greater, because location plus length is the first offset after the range.
    EXPECT_GT(visible->location + visible->length, block.position());
}

TEST_F(TextViewExtensionsTest, PlainTextOfARangeDropsFormatting) {
    view.setHtml(QStringLiteral("<p><b>bold</b> and <i>italic</i></p><p>second</p>"));
    EXPECT_EQ(getTextWithoutFormatting(&view, {0, 4}), QStringLiteral("bold"));
    // The first paragraph is 15 characters long, so the range from 5 takes "and italic" (10), the
    // paragraph break (1) and "second" (6), 17 in all. The break comes back as a line feed, not as
    // Qt's paragraph separator.
    EXPECT_EQ(getTextWithoutFormatting(&view, {5, 17}), QStringLiteral("and italic\nsecond"));
    EXPECT_EQ(getTextWithoutFormatting(&view, {0, 0}), QString());
    // The text ends at 22, and a range reaching beyond it gives no value instead of a shortened
    // text. An empty range inside the text is valid and gives an empty string.
    EXPECT_EQ(getTextWithoutFormatting(&view, {20, 10}), std::nullopt);
    EXPECT_EQ(getTextWithoutFormatting(&view, {-1, 2}), std::nullopt);
}

TEST_F(TextViewExtensionsTest, EditingSwitchesInteractionAndThemeColours) {
    disableEditing(&view);
    EXPECT_TRUE(view.isReadOnly());
    EXPECT_EQ(view.textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(view.palette().color(QPalette::Active, QPalette::Text),
              Theme::shared().textViewPlaceholderColor.resolve(view.palette()));
    // The same view is switched back, so enabling has to undo all three effects checked above: the
    // read-only state, the interaction flags and the text colour.
    enableEditing(&view);
    EXPECT_FALSE(view.isReadOnly());
    EXPECT_EQ(view.textInteractionFlags(), Qt::TextEditorInteraction);
    EXPECT_EQ(view.palette().color(QPalette::Active, QPalette::Text),
              Theme::shared().textViewTextColor.resolve(view.palette()));
}

TEST_F(TextViewExtensionsTest, CaretRectangles) {
    view.setPlainText(QStringLiteral("ab\ncd"));
    // In "ab\ncd" the line feed is at 2, so position 3 is the start of the second line and 5 is
    // the end of the text.
    const std::optional<QRectF> start = caretRect(view.document(), 0);
    const std::optional<QRectF> second = caretRect(view.document(), 1);
    const std::optional<QRectF> nextLine = caretRect(view.document(), 3);
    ASSERT_TRUE(start && second && nextLine);
    EXPECT_LT(start->left(), second->left());
    EXPECT_DOUBLE_EQ(start->top(), second->top());
    EXPECT_GT(nextLine->top(), start->top());
    EXPECT_DOUBLE_EQ(nextLine->left(), start->left());
    EXPECT_GT(start->height(), 0);
    // The end of the text has an insertion point; past it, and in no document, there is none.
    EXPECT_TRUE(caretRect(view.document(), 5));
    EXPECT_FALSE(caretRect(view.document(), 6));
    EXPECT_FALSE(caretRect(view.document(), -1));
    EXPECT_FALSE(caretRect(nullptr, 0));
}

// Words are added to a line while they fit, counting the space before them: with width 10, "aaa
// bbb" is 7 and " ccc" would make it 11, so ccc starts the next line. A word is never split, even
// if it is longer than the width.
TEST(TextWrappingTest, WrapsWordsAtTheWidth) {
    struct Case {
        QString text;
        int width;
        QString wrapped;
    };
    const Case cases[] = {
        {"aaa bbb ccc ddd", 10, "aaa bbb\nccc ddd"},
        // A line after a break holds as much as the first: ccc dddd fits in 8.
        {"aaaa bbb ccc dddd", 8, "aaaa bbb\nccc dddd"},
        {"aaaa bbb ccc ddddd", 8, "aaaa bbb\nccc\nddddd"},
        // A first word as long as the width, or longer, begins the first line.
        {"abc", 3, "abc"},
        {"abcdef gh", 3, "abcdef\ngh"},
        {"abc", 4, "abc"},
        {"a longwordthatdoesnotfit b", 5, "a\nlongwordthatdoesnotfit\nb"},
        // Single line breaks become spaces, runs of white space collapse.
        {"one\ntwo   three\tfour", 80, "one two three four"},
        {"first par\n\nsecond par", 80, "first par\n\nsecond par"},
        {"first\n\n   \n\nthird", 80, "first\n\nthird"},
        // Even when the first paragraph is dropped, a later one is not the first.
        {"  \n\nsecond", 80, "\n\nsecond"},
        // Characters, not UTF-16 units: four emoji fit a width of five.
        {QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600"), 5,
         QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600")},
        {"", 10, ""},
    };
    for (const Case& item : cases)
        EXPECT_EQ(wrapText(item.text, item.width), item.wrapped) << item.text.toStdString();
}

// A range includes its line feed, and the ranges follow each other without gaps. There is one more
// range than there are line feeds, so a text that ends in one gets an empty last range, and an
// empty text gets one empty range. The emoji takes two units, which makes its line three long.
TEST(TextWrappingTest, LineRanges) {
    using Ranges = QList<Strings::TextRange>;
    EXPECT_EQ(lineRanges(QStringLiteral("a\nb")), (Ranges{{0, 2}, {2, 1}}));
    EXPECT_EQ(lineRanges(QStringLiteral("a\n")), (Ranges{{0, 2}, {2, 0}}));
    EXPECT_EQ(lineRanges(QString()), (Ranges{{0, 0}}));
    EXPECT_EQ(lineRanges(QStringLiteral("\n\n")), (Ranges{{0, 1}, {1, 1}, {2, 0}}));
    EXPECT_EQ(lineRanges(QStringLiteral("\U0001F600\nx")), (Ranges{{0, 3}, {3, 1}}));
}

} // namespace

// The line of an index counts the line feeds before it; a carriage return alone adds nothing, a CRLF
// pair adds one (its line feed), so a file with CRLF lines gets its true line numbers. The line under
// the pointer is that of the character the pointer is on.
TEST_F(TextViewExtensionsTest, LineNumbersCountTheLineFeedsBeforeTheIndex) {
    const struct {
        const char* text;
        qsizetype index;
        int line;
    } cases[] = {
        {"", 0, 1},       {"\n\n", 2, 3},   {"ab\ncd", 2, 1}, {"ab\ncd", 3, 2},
        {"a\r\nb", 2, 1}, {"a\r\nb", 3, 2}, {"a\rb", 3, 1},   {"a\nb", 99, 2},
    };
    for (const auto& item : cases)
        EXPECT_EQ(lineNumberAt(QString::fromLatin1(item.text), item.index), item.line)
            << item.text << " at " << item.index;

    view.setPlainText(numberedLines(5));
    QApplication::processEvents();
    // The caret rectangle is in viewport coordinates and stands at the left edge of the line. Four
    // pixels to the right the pointer is on the first character and not on its border.
    const QRect third = view.cursorRect(QTextCursor(view.document()->findBlockByNumber(2)));
    const QPoint onThird = view.viewport()->mapToGlobal(third.center() + QPoint(4, 0));
    QCursor::setPos(onThird);
    // A platform may refuse to move the pointer; the test then stops here, as the lines read below
    // would mean nothing.
    ASSERT_EQ(QCursor::pos(), onThird);
    EXPECT_EQ(lineNumberUnderMouse(&view), 3);
    // A bare nullptr has no view type, so the cast says which kind of view is meant.
    EXPECT_EQ(lineNumberUnderMouse(static_cast<const QTextEdit*>(nullptr)), std::nullopt);

    // A file's content view is a plain text view: the same line, and line 1 in an empty file, also with
    // the pointer outside the view (a menu opened from the keyboard).
    QPlainTextEdit plain;
    plain.resize(view.size());
    plain.show();
    plain.setPlainText(numberedLines(5));
    QApplication::processEvents();
    const QRect plainThird = plain.cursorRect(QTextCursor(plain.document()->findBlockByNumber(2)));
    QCursor::setPos(plain.viewport()->mapToGlobal(plainThird.center() + QPoint(4, 0)));
    EXPECT_EQ(lineNumberUnderMouse(&plain), 3);
    plain.setPlainText(QString());
    QCursor::setPos(plain.viewport()->mapToGlobal(QPoint(-50, -50)));
    EXPECT_EQ(lineNumberUnderMouse(&plain), 1);
}

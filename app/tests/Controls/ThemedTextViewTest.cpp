/*
 * Tests word movement, word selection and background colour in a text view, then the placeholder
 * and focus behaviour of a second view. The first group works on character positions: text is set,
 * the cursor is placed, a key or method moves it, and the new position or range is compared.
 * Ranges are written as start and length. The second group needs a window, because focus and Tab
 * depend on the widgets around the view. Its tests configure the view before showing that window,
 * and one of them never shows it.
 */
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Controls/PlaceHolderTextView.h"
#include "Controls/ThemedTextView.h"
#include "Platform/DesktopAppearance.h"
#include "Services/Theme.h"
#include "WidgetTestSupport.h"

namespace {

class ThemedTextViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(400, 200);
        view.show();
        QApplication::processEvents();
    }
    // Equal ends give an empty selection, that is, a plain insertion point.
    void place(qsizetype position) { view.setSelection(position, position); }
    qsizetype position() const { return view.textCursor().position(); }

    ThemedTextView view;
};

TEST_F(ThemedTextViewTest, WordLeftStopsAtProgrammerWordStarts) {
    view.setPlainText(QStringLiteral("foo_bar.baz(qux)"));
    place(16);
    // From the end at 16 the stops are the starts of "qux" at 12, "baz" at 8 and "foo_bar" at 0.
    // The underscore makes no stop, and a further press at the start stays at 0.
    const qsizetype expected[] = {12, 8, 0, 0};
    for (qsizetype stop : expected) {
        QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(position(), stop);
    }
}

TEST_F(ThemedTextViewTest, WordRightSkipsRunsOfSeparators) {
    view.setPlainText(QStringLiteral("one    two"));
    place(0);
    // Moving right goes to the end of a word, not to the start of the next: first to 3, then over
    // the four spaces to 10. At the end of the text it stays, and moving back lands on the start
    // of "two" at 7.
    view.moveWordRight();
    EXPECT_EQ(position(), 3);
    view.moveWordForward();
    EXPECT_EQ(position(), 10);
    view.moveWordRight();
    EXPECT_EQ(position(), 10);
    view.moveWordBackward();
    EXPECT_EQ(position(), 7);
}

TEST_F(ThemedTextViewTest, WordBoundariesTable) {
    struct Case {
        QString text;
        qsizetype from;
        bool forward;
        qsizetype boundary;
    };
    // Forward skips separators and then runs to the end of a word; backward skips them and runs to
    // its start. In "a, b" from 1, the comma and space are passed and the end of "b" is 4.
    // Positions count UTF-16 units, so the emoji takes two: "ab", emoji and "cd" end at 6. An
    // emoji between spaces is passed over, which gives 8 and not 5.
    const Case cases[] = {
        {"foo_bar.baz", 0, true, 7},
        {"foo_bar.baz", 7, true, 11},
        {"a, b", 1, true, 4},
        {"a, b", 3, false, 0},
        {"x == y", 6, false, 5},
        {"x == y", 2, false, 0},
        {"line\nnext", 4, true, 9},
        // Symbols separate like punctuation; the underscore does not.
        {"a+b_c", 0, true, 1},
        {"a+b_c", 2, true, 5},
        // An emoji never ends a word.
        {QStringLiteral("ab\U0001F600cd ef"), 0, true, 6},
        {QStringLiteral("ab\U0001F600cd ef"), 6, false, 0},
        {QStringLiteral("ab \U0001F600 cd"), 2, true, 8},
        {"", 0, true, 0},
        {"", 0, false, 0},
    };
    for (const Case& item : cases) {
        view.setPlainText(item.text);
        // wordBoundary is asked directly, so the cursor plays no part, and the message names the
        // table row that failed.
        EXPECT_EQ(view.wordBoundary(item.from, item.forward), item.boundary)
            << item.text.toStdString() << " from " << item.from << (item.forward ? " forward" : " backward");
    }
}

TEST_F(ThemedTextViewTest, SelectingByWordsGrowsAndShrinksAroundTheAnchor) {
    view.setPlainText(QStringLiteral("alpha beta gamma delta"));
    // The words start at 0, 6, 11 and 17. From 6, two steps right reach the end of "gamma" at 16,
    // giving length 10. One step left goes to 11 and length 5, the next to 6 and length 0.
    place(6);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.selectedRange(), (Strings::TextRange{6, 10}));
    EXPECT_EQ(view.selectionAnchor(), 6);
    QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.selectedRange(), (Strings::TextRange{6, 5}));
    view.moveWordLeftAndModifySelection();
    EXPECT_EQ(view.selectedRange(), (Strings::TextRange{6, 0}));
    // Past the anchor the selection grows on the other side.
    view.moveWordBackwardAndModifySelection();
    // The moving end is now at 0 and the anchor still at 6, so the range starts at the moving end.
    EXPECT_EQ(view.selectedRange(), (Strings::TextRange{0, 6}));
    // A plain move forgets the anchor.
    view.moveWordRight();
    EXPECT_FALSE(view.selectionAnchor());
}

TEST_F(ThemedTextViewTest, AnotherSelectionForgetsTheWordAnchor) {
    view.setPlainText(QStringLiteral("alpha beta gamma delta"));
    place(0);
    view.moveWordRightAndModifySelection();
    EXPECT_EQ(view.selectionAnchor(), 0);
    // The user selects elsewhere; extending then starts from that selection, not the old anchor.
    QTextCursor cursor(view.document());
    // Selects "gamma" with its anchor at 11 and its moving end at 16, going through QTextCursor
    // and not the view's own movement methods.
    cursor.setPosition(11);
    cursor.setPosition(16, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    EXPECT_FALSE(view.selectionAnchor());
    view.moveWordRightAndModifySelection();
    // The moving end goes from 16 to the end of "delta" at 22, so the length is 11. With the old
    // anchor the range would have started at 0.
    EXPECT_EQ(view.selectedRange(), (Strings::TextRange{11, 11}));
}

TEST_F(ThemedTextViewTest, DoubleClickSelectsOneMemberOfADottedName) {
    struct Case {
        QString text;
        qsizetype clicked;
        QString selected;
    };
    const Case cases[] = {
        {"foo.baz", 5, "baz"},
        {"foo.baz", 1, "foo"},
        {"a;b", 2, "b"},
        {"call obj.member.name here", 10, "member"},
        {"snake_case.value", 2, "snake_case"},
    };
    for (const Case& item : cases) {
        view.setPlainText(item.text);
        // A click is given as an empty range at the clicked character. indexOf returns the first
        // match, so the expected word in a table row must not occur earlier in its text.
        EXPECT_EQ(view.selectionRange({item.clicked, 0}, ThemedTextView::Granularity::word),
                  (Strings::TextRange{item.text.indexOf(item.selected), item.selected.size()}))
            << item.text.toStdString();
    }

    // Through the mouse: the character under the pointer decides.
    view.setPlainText(QStringLiteral("foo.baz"));
    // Lets pending layout and paint work finish before positions are read from the text layout.
    QApplication::processEvents();
    const QTextLayout* layout = view.document()->firstBlock().layout();
    const QRectF block = view.document()->documentLayout()->blockBoundingRect(view.document()->firstBlock());
    // cursorToX(5) is the left edge of the "a" in "baz", and two more pixels put the pointer
    // inside that letter. Document coordinates serve as viewport coordinates here because the
    // short text is not scrolled.
    const QPoint onBaz(static_cast<int>(block.left() + layout->lineAt(0).cursorToX(5)) + 2,
                       static_cast<int>(block.top() + layout->lineAt(0).height() / 2));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onBaz);
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("baz"));
}

TEST_F(ThemedTextViewTest, ProposedRangeOfTwoWordsCoversBoth) {
    view.setPlainText(QStringLiteral("foo.bar.baz"));
    // The range 1 to 6 begins inside "foo" and ends inside "bar", so by words it widens to
    // "foo.bar", 0 to 7. By characters it is returned unchanged.
    EXPECT_EQ(view.selectionRange({1, 5}, ThemedTextView::Granularity::word), (Strings::TextRange{0, 7}));
    EXPECT_EQ(view.selectionRange({1, 5}, ThemedTextView::Granularity::character),
              (Strings::TextRange{1, 5}));
}

TEST_F(ThemedTextViewTest, BackgroundFollowsTheAppearance) {
    view.setPalette(DesktopAppearance::lightPalette());
    EXPECT_EQ(view.currentBackgroundColor(), DesktopAppearance::lightPalette().color(QPalette::Base));
    view.setPalette(DesktopAppearance::darkPalette());
    EXPECT_EQ(view.currentBackgroundColor(),
              ThemedTextView::backgroundColor(DesktopAppearance::darkPalette()));
    // The dark background is a colour of the view's own and not the palette's Base. Switching back
    // to light afterwards shows that it does not stick.
    EXPECT_NE(view.currentBackgroundColor(), DesktopAppearance::darkPalette().color(QPalette::Base));
    view.setPalette(DesktopAppearance::lightPalette());
    EXPECT_EQ(view.currentBackgroundColor(), DesktopAppearance::lightPalette().color(QPalette::Base));
}

class PlaceHolderTextViewTest : public ::testing::Test {
protected:
    // The window owns the view through its layout. It is not shown here, so that a test can finish
    // its setup first.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        view = new PlaceHolderTextView;
        layout->addWidget(view);
        window.resize(300, 200);
    }
    // Handles pending events first, so that the image shows the latest text and placeholder. Only
    // the viewport is grabbed, so pixel (0, 0) is its corner and not the frame's.
    QImage render() {
        QApplication::processEvents();
        return view->viewport()->grab().toImage();
    }
    // Whether the band where the placeholder's text runs holds anything but background (the insertion
    // point stands left of it).
    bool hasPlaceholderInk(const QImage& image) {
        // One differing pixel is enough, which also counts the soft edges of letters. The limits
        // on width and height keep the scan inside a smaller image.
        const QColor background = view->currentBackgroundColor();
        for (int y = 0; y < 20 && y < image.height(); ++y) {
            for (int x = 10; x < 120 && x < image.width(); ++x) {
                if (image.pixelColor(x, y) != background)
                    return true;
            }
        }
        return false;
    }

    QWidget window;
    PlaceHolderTextView* view = nullptr;
};

TEST_F(PlaceHolderTextViewTest, PlaceholderShowsOnlyWhileEmpty) {
    view->setPlaceholder(QStringLiteral("Commit summary"));
    ASSERT_TRUE(tarn::test::showWithFocus(&window, view));
    EXPECT_TRUE(view->showsPlaceholder());
    EXPECT_TRUE(hasPlaceholderInk(render()));
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_FALSE(view->showsPlaceholder());
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_TRUE(view->showsPlaceholder());
    // An empty placeholder is not shown even though the view holds no text, so both conditions
    // must be met.
    view->setPlaceholder(QString());
    EXPECT_FALSE(view->showsPlaceholder());
    EXPECT_FALSE(hasPlaceholderInk(render()));
}

TEST_F(PlaceHolderTextViewTest, PlainTextSetupAndPlaceholderAttributes) {
    EXPECT_FALSE(view->acceptRichText());
    EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 13);
    EXPECT_DOUBLE_EQ(view->placeholderAttributes().font.pointSizeF(), 13);
    view->setPlaceholderFontSize(11.0);
    EXPECT_DOUBLE_EQ(view->placeholderAttributes().font.pointSizeF(), 11);
    // The theme colour is resolved for this view, as the expected value has to be for the same
    // widget.
    EXPECT_EQ(view->placeholderAttributes().foregroundColor,
              Theme::shared().textViewPlaceholderColor.resolve(view));
    EXPECT_DOUBLE_EQ(view->placeholderVerticalOffset(), 1.0);
}

// Notes focus changes in the order they arrive, so a test can compare the whole sequence and
// notice a missing or doubled call.
struct FocusRecorder : TextFieldFirstResponderDelegate {
    QStringList events;
    void textFieldDidBecomeFirstResponder(QWidget*) override { events.append(QStringLiteral("became")); }
    void textFieldDidResignFirstResponder(QWidget*) override { events.append(QStringLiteral("resigned")); }
};

TEST_F(PlaceHolderTextViewTest, TabMovesTheFocusAndReportsIt) {
    auto* next = new QLineEdit;
    // Added after the view, which also makes it the next stop in the tab order.
    window.layout()->addWidget(next);
    FocusRecorder recorder;
    view->setFirstResponderDelegate(&recorder);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, view));
    EXPECT_TRUE(view->isFirstResponder());
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    // Tab has to move the focus without also leaving a tab character in the text.
    EXPECT_EQ(view->toPlainText(), QString());
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_EQ(recorder.events, (QStringList{"became", "resigned"}));
    // The recorder dies at the end of this test, but the view belongs to the fixture and lives
    // longer, so it must not keep the pointer.
    view->setFirstResponderDelegate(nullptr);
}

TEST_F(PlaceHolderTextViewTest, TabWithoutAnotherKeyViewDoesNothing) {
    ASSERT_TRUE(tarn::test::showWithFocus(&window, view));
    // The view is the only widget that can take focus here, so the key neither moves the focus nor
    // types a tab.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(view->toPlainText(), QString());
}

} // namespace

// The plain code text view on the offscreen platform: the base ruler's numbers and width, a wrapped
// line numbered once, and colouring a whole text.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "Services/Theme.h"
#include "UI/Diff/CodeTextView.h"
#include "UI/Diff/LineNumberRulerView.h"
#include "WidgetTestSupport.h"

namespace {

using namespace tarn::test;

// Gives back a view that is set up, filled and on screen, so that the ruler and the line layouts
// can be measured at once. The exposure check is an EXPECT because an ASSERT cannot be used in a
// function that returns a value.
std::unique_ptr<CodeTextView> shownView(const QString& text) {
    auto view = std::make_unique<CodeTextView>();
    view->resize(500, 300);
    view->setup();
    view->setCodeText(text);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QCoreApplication::processEvents();
    return view;
}

// The width is the digits times the character width plus 12, at least 30 and rounded up. With
// characters 7 wide, 12345 line feeds need 5 * 7 + 12 = 47, and anything below 1000 needs 33,
// since three digits are reserved even for an empty text.
TEST(CodeTextViewTest, RulerWidthFollowsTheNumberOfLineFeeds) {
    struct Case {
        std::string name;
        int lineFeeds;
        int digits;
    };
    const std::vector<Case> cases{
        {"no line feed", 0, 3},
        {"fewer than 1000", 999, 3},
        {"1000", 1000, 4},
        {"12,345", 12345, 5},
    };
    for (const Case& test : cases) {
        const auto view = shownView(QString(test.lineFeeds, QLatin1Char('\n')));
        const LineNumberRulerView& ruler = *view->lineNumberRuler();
        EXPECT_EQ(ruler.totalNumberOfLines(), test.lineFeeds) << test.name;
        EXPECT_EQ(ruler.ruleThickness(), std::ceil(std::max(30.0, ruler.charWidth() * test.digits + 12.0)))
            << test.name;
        // The text area has to begin exactly where the ruler ends, or the numbers would cover the
        // code.
        EXPECT_EQ(view->viewport()->geometry().left() - view->contentsRect().left(),
                  static_cast<int>(ruler.ruleThickness()))
            << test.name;
    }
}

TEST(CodeTextViewTest, RulerNumbersEveryLineAndTheEmptyOneAfterTheLast) {
    const auto view = shownView(QStringLiteral("first\nsecond\n"));
    const LineNumberRulerView& ruler = *view->lineNumberRuler();
    const auto drawn = ruler.drawnLines();
    ASSERT_EQ(drawn.size(), 3u);
    for (size_t index = 0; index < drawn.size(); ++index) {
        EXPECT_EQ(drawn[index].line, static_cast<int64_t>(index));
        ASSERT_EQ(drawn[index].texts.size(), 1u);
        const LineNumberRulerView::DrawnText& text = drawn[index].texts.front();
        EXPECT_EQ(text.text, QString::number(index + 1));
        // Numbers are right-aligned 4 short of the ruler's edge; these have one digit, so one
        // character width is added to the left end.
        EXPECT_DOUBLE_EQ(text.position.x() + ruler.charWidth(), ruler.ruleThickness() - 4.0);
    }
    EXPECT_LT(drawn[0].texts.front().position.y(), drawn[1].texts.front().position.y());
}

TEST(CodeTextViewTest, WrappedLineShowsItsNumberOnce) {
    const QString longLine = QString(400, QLatin1Char('x'));
    const auto view = shownView(QStringLiteral("short\n") + longLine + QStringLiteral("\nlast"));
    // The mode changes after the view is shown, so events are processed before the new layout is
    // read.
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QCoreApplication::processEvents();
    const QTextBlock wrapped = view->document()->findBlockByNumber(1);
    // Without a real wrap the checks below would pass for nothing.
    ASSERT_GT(wrapped.layout()->lineCount(), 1);
    const auto drawn = view->lineNumberRuler()->drawnLines();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].texts.front().text, QStringLiteral("2"));
    EXPECT_EQ(drawn[2].texts.front().text, QStringLiteral("3"));
}

TEST(CodeTextViewTest, WholeTextIsColouredWhenNoRangesAreGiven) {
    const QString text = QStringLiteral("int main() {\n    return 0;\n}\n");
    const auto view = shownView(text);
    view->highlight(QStringLiteral("main.cpp"));
    // Colouring finishes later than the call, so the decorations are read only once nothing is
    // pending.
    ASSERT_TRUE(waitUntil([&] { return !view->isSyntaxHighlightingPending(); }));
    const QColor keyword = Theme::shared().syntaxColorKeyword.resolve(view->palette());
    const auto first = view->decorations(0);
    const auto second = view->decorations(1);
    // Starts and lengths count within the line: "int" is 0 and 3 in the first, "return" is 4 and 6
    // after the indentation of the second.
    EXPECT_NE(std::find(first.begin(), first.end(),
                        CodeTextView::TextDecoration{0, 3, keyword,
                                                     CodeTextView::TextDecoration::Kind::foreground}),
              first.end());
    EXPECT_NE(std::find(second.begin(), second.end(),
                        CodeTextView::TextDecoration{4, 6, keyword,
                                                     CodeTextView::TextDecoration::Kind::foreground}),
              second.end());
    // A new text takes the colours of the old one away.
    view->setCodeText(QStringLiteral("int x;\n"));
    // Checked without waiting: the old colours have to be gone as soon as the text is replaced.
    EXPECT_FALSE(view->hasSyntaxHighlighting());
    EXPECT_TRUE(view->decorations(0).empty());
}

} // namespace

/*
 * Moves the pointer over a tooltip text view by direct calls and checks the active link, the state
 * and interval of the timer, and the popover. Control runs in two stages: pointerMoved() settles
 * the link and may restart the timer, and refreshPopover() then acts on that link, so the tests
 * call the second themselves and do not wait for a delay. The fixture's content callback stores
 * the Sha it is asked for, which lets a test tell a kept popover from one that was built again.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "Controls/Tooltips/MouseTrackingView.h"
#include "Controls/Tooltips/TooltipTextView.h"

namespace {

// Forty lower-case hex digits with letters among them, so that first.toUpper() is a different
// string and can stand for an id in the wrong case.
const QString first = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString second = QStringLiteral("89abcdef0123456789abcdef0123456789abcdef");

class TooltipTextViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An emoji (two UTF-16 units) before the links: positions count units.
        view.setHtml(
            QStringLiteral("\U0001F600 merged <a href=\"%1\">one commit</a> and <a href=\"%2\">another</a>, "
                           "see <a href=\"https://example.com/x\">the page</a> or <a href=\"%3\">bad</a>.")
                .arg(first, second, first.toUpper()));
        view.resize(700, 200);
        view.show();
        view.tooltipContent = [this](const Sha& sha) -> std::optional<TooltipContent> {
            made.push_back(sha);
            auto* content = new MouseTrackingView;
            content->resize(100, 40);
            return TooltipContent{content, nullptr};
        };
        view.pointerEntered();
    }

    // The middle of the words text in the view's coordinates.
    QPoint pointOf(const QString& text) {
        // Two characters in is still inside the shortest word used, "bad". The text must be in the
        // view: a missing one gives -1 + 2 = 1, a place in the emoji, and no failure.
        const int position = static_cast<int>(view.toPlainText().indexOf(text)) + 2;
        QTextCursor cursor(view.document());
        cursor.setPosition(position);
        const QRect rect = view.cursorRect(cursor);
        // cursorRect() answers in viewport coordinates, while pointerMoved() is given the view's.
        // The extra pixel puts the point on the character to the right of the cursor, not on the
        // boundary between two.
        return view.viewport()->mapTo(&view, rect.center() + QPoint(1, 0));
    }

    TooltipTextView view;
    std::vector<Sha> made;
};

TEST_F(TooltipTextViewTest, LinksUnderThePointerChooseWhatTheTimerDoes) {
    struct Step {
        const char* words;
        std::optional<QString> link;
        bool timerRestarted;
    };
    // The steps build on each other: "commit" lies in the link that is already active, and
    // "merged" follows a step that left no link, so neither restarts the timer. "the page" does,
    // since it ends the link before it.
    const std::vector<Step> steps{
        {"one commit", first, true},      {"commit", first, false},        {"another", second, true},
        {"the page", std::nullopt, true}, {"merged", std::nullopt, false}, {"bad", first.toUpper(), true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.words);
        // Stopped before the move, so that an active timer afterwards can only come from this
        // step.
        view.refreshPopoverTimer().stop();
        view.pointerMoved(pointOf(QString::fromUtf8(step.words)));
        EXPECT_EQ(view.activeLink(), step.link);
        EXPECT_EQ(view.refreshPopoverTimer().isActive(), step.timerRestarted);
        if (step.timerRestarted) {
            EXPECT_EQ(view.refreshPopoverTimer().interval(),
                      step.link ? TooltipTextView::openDelayMs : TooltipTextView::closeDelayMs);
        }
    }
    // The range of a link is its whole text, in UTF-16 units.
    view.pointerMoved(pointOf("another"));
    ASSERT_TRUE(view.toolTipRange().has_value());
    // The emoji takes units 0 and 1, "merged" starts at 3 and "one commit" at 10, which puts
    // "another" at 25. Counting the emoji as one character would give 24.
    EXPECT_EQ(view.toolTipRange()->first, view.toPlainText().indexOf("another"));
    EXPECT_EQ(view.toolTipRange()->second, 7);
    view.pointerExited();
    EXPECT_FALSE(view.activeLink().has_value());
    EXPECT_EQ(view.refreshPopoverTimer().interval(), TooltipTextView::closeDelayMs);
}

TEST_F(TooltipTextViewTest, RefreshOpensKeepsReplacesAndClosesOnePopover) {
    view.pointerMoved(pointOf("one commit"));
    view.refreshPopover();
    ASSERT_NE(view.toolTipPopover(), nullptr);
    EXPECT_EQ(view.shownSha()->hexString(), first);
    // A QPointer turns null when its widget is deleted, so it can show later that the old popover
    // is gone.
    QPointer<QWidget> shown = view.toolTipPopover();
    view.refreshPopover();
    EXPECT_EQ(view.toolTipPopover(), shown.data());
    // The second refresh on the same link asked for no new content.
    ASSERT_EQ(made.size(), 1u);

    view.pointerMoved(pointOf("another"));
    view.refreshPopover();
    // No event loop runs here, so a popover released with deleteLater() would stay alive until its
    // deferred deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    ASSERT_NE(view.toolTipPopover(), nullptr);
    EXPECT_EQ(view.shownSha()->hexString(), second);

    // Off the links, the popover stays while the pointer is in it and closes when it is not.
    view.pointerMoved(pointOf("merged"));
    auto* content = view.toolTipPopover()->findChild<MouseTrackingView*>();
    ASSERT_NE(content, nullptr);
    content->mouseEntered();
    view.refreshPopover();
    EXPECT_NE(view.toolTipPopover(), nullptr);
    // Clears what earlier moves started, so that the next check sees the effect of mouseExited()
    // alone.
    view.refreshPopoverTimer().stop();
    content->mouseExited();
    EXPECT_TRUE(view.refreshPopoverTimer().isActive());
    EXPECT_EQ(view.refreshPopoverTimer().interval(), TooltipTextView::leavePopoverDelayMs);
    view.refreshPopover();
    EXPECT_EQ(view.toolTipPopover(), nullptr);

    // Addresses and upper-case ids open nothing.
    for (const char* words : {"the page", "bad"}) {
        view.pointerMoved(pointOf(words));
        view.refreshPopover();
        EXPECT_EQ(view.toolTipPopover(), nullptr) << words;
    }
    // One call for each of the two valid ids. The address and the upper-case id did not even reach
    // the callback.
    EXPECT_EQ(made.size(), 2u);
}

TEST_F(TooltipTextViewTest, WithoutContentNothingOpens) {
    view.tooltipContent = nullptr;
    view.pointerMoved(pointOf("one commit"));
    view.refreshPopover();
    EXPECT_EQ(view.toolTipPopover(), nullptr);
    // The link is still active from the move above, so this refresh tries again, now with a
    // callback that is set but has nothing to give.
    view.tooltipContent = [](const Sha&) { return std::optional<TooltipContent>(); };
    view.refreshPopover();
    EXPECT_EQ(view.toolTipPopover(), nullptr);
}

} // namespace

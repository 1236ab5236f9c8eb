/*
 * Follows a progress bar through its animations: rising values glide, falling ones jump, and
 * reaching the maximum fades the bar out. The fixture tests run in real time, polling the bar
 * until its value, animation or visibility changes. The last two tests stand apart, one checking
 * painted pixels and the other an animation that outlives its bar.
 */
#include <chrono>

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controls/ThinProgressIndicator.h"
#include "Platform/DesktopAppearance.h"

using namespace std::chrono_literals;
using tarn::test::waitUntil;

namespace {

// A bar without an animation counts as not ended. After a jump the pointer is null, so waiting on
// this would run into the timeout.
bool animationEnded(const ThinProgressIndicator& bar) {
    return bar.animation() && bar.animation()->state() == QAbstractAnimation::Stopped;
}

class ProgressFixture : public ::testing::Test {
protected:
    void SetUp() override {
        bar.resize(200, 2);
        bar.show();
    }

    ThinProgressIndicator bar;
};

TEST_F(ProgressFixture, AFreshBarGlidesToItsFirstValue) {
    bar.reset();
    EXPECT_TRUE(bar.isHidden());
    QElapsedTimer clock;
    clock.start();
    bar.animate(50);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_TRUE(bar.inProgress());
    ASSERT_TRUE(bar.animation());
    EXPECT_EQ(bar.animation()->duration(), 500);
    EXPECT_EQ(bar.animation()->easingCurve().type(), QEasingCurve::InOutQuad);
    EXPECT_EQ(bar.animation()->initialProgress(), 0);
    EXPECT_EQ(bar.animation()->newProgress(), 50);

    ASSERT_TRUE(waitUntil([&] { return bar.doubleValue() > 0; }));
    EXPECT_LT(bar.doubleValue(), 50);
    ASSERT_TRUE(waitUntil([&] { return animationEnded(bar); }));
    // The glide is set to 500 milliseconds; the lower bound leaves 50 for timer inaccuracy.
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(bar.doubleValue(), 50);
    EXPECT_FALSE(bar.isHidden());
}

TEST_F(ProgressFixture, ALowerValueAfterAGlideJumps) {
    bar.animate(50);
    ASSERT_TRUE(waitUntil([&] { return animationEnded(bar); }));
    bar.animate(30);
    EXPECT_EQ(bar.doubleValue(), 30);
    EXPECT_EQ(bar.animation(), nullptr);
    EXPECT_TRUE(bar.inProgress());
}

TEST_F(ProgressFixture, ARisingValueDuringAGlideContinuesFromItsTarget) {
    bar.animate(20);
    ASSERT_TRUE(waitUntil([&] { return bar.doubleValue() > 0; }));
    bar.animate(60);
    // The second call snaps the bar to the first target, 20, and the new glide runs from there to
    // 60.
    EXPECT_EQ(bar.doubleValue(), 20);
    ASSERT_TRUE(bar.animation());
    EXPECT_EQ(bar.animation()->initialProgress(), 20);
    ASSERT_TRUE(waitUntil([&] { return animationEnded(bar); }));
    EXPECT_EQ(bar.doubleValue(), 60);
}

TEST_F(ProgressFixture, TheMaximumFadesTheBarOutAndALaterValueShowsItAgain) {
    bar.animate(100);
    // The bar reports no progress as soon as the maximum is requested, before the glide and the
    // fade have run.
    EXPECT_FALSE(bar.inProgress());
    ASSERT_TRUE(waitUntil([&] { return bar.isHidden(); }, 5s));
    EXPECT_EQ(bar.doubleValue(), 100);
    bar.animate(10);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.doubleValue(), 10);
}

TEST_F(ProgressFixture, TheMinimumStaysShownAtZeroWidth) {
    bar.setDoubleValue(40);
    bar.animate(0);
    EXPECT_FALSE(bar.inProgress());
    ASSERT_TRUE(waitUntil([&] { return animationEnded(bar); }));
    // The condition never holds, so this simply lets 300 milliseconds pass, giving an unwanted
    // fade the chance to show itself.
    tarn::test::waitUntil([] { return false; }, 300ms);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.doubleValue(), 0);
}

TEST_F(ProgressFixture, AStoppedAnimationFadesNothing) {
    bar.animate(100);
    // Ending the glide by hand must not count as reaching the maximum, so no fade may follow
    // within the wait.
    bar.animation()->stop();
    tarn::test::waitUntil([] { return false; }, 900ms);
    EXPECT_FALSE(bar.isHidden());
}

TEST(ThinProgressIndicator, DrawsTheValuesShareOfTheMaximumInTheAccentColour) {
    ThinProgressIndicator bar;
    bar.setPalette(DesktopAppearance::lightPalette());
    bar.resize(200, 4);
    bar.setMinValue(20);
    bar.setDoubleValue(50);
    const QImage image = bar.grab().toImage();
    const QColor accent = DesktopAppearance::lightPalette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(image.pixelColor(50, 2), accent);
    // The share is taken against the maximum alone: 50 of 100 is half the width.
    EXPECT_EQ(image.pixelColor(95, 2), accent);
    EXPECT_NE(image.pixelColor(105, 2), accent);
}

TEST(ProgressBarAnimation, ABarThatGoesAwayIsNoLongerUpdated) {
    auto* bar = new ThinProgressIndicator;
    // Lives on the stack and so outlasts the bar. Once the bar is deleted its pointer reads null,
    // and the animation still runs to its end.
    ProgressBarAnimation animation(bar, 80);
    animation.start();
    delete bar;
    EXPECT_EQ(animation.progressIndicator(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return animation.state() == QAbstractAnimation::Stopped; }));
}

} // namespace

// One way to bring a window forward, and the one window of a kind: a second show brings the same window
// forward with the focus instead of making another; a closed window is forgotten at once, and the next
// show makes a new one.

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controls/WindowFront.h"

namespace {

using tarn::test::waitUntil;

bool isActive(const QWidget* window) {
    return waitUntil([&] { return QApplication::activeWindow() == window; });
}

TEST(WindowFrontTest, ASecondShowBringsTheSameWindowForwardAndACloseForgetsIt) {
    QWidget other;
    other.resize(200, 100);
    SingleWindow single;
    int made = 0;
    const auto make = [&made] {
        ++made;
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(200, 100);
        return window;
    };
    QPointer<QWidget> first = &single.show(make);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(single.window(), first.data());
    ASSERT_TRUE(isActive(first));

    bringToFront(other);
    ASSERT_TRUE(isActive(&other));
    EXPECT_EQ(&single.show(make), first.data());
    EXPECT_EQ(made, 1) << "the open window is reused";
    EXPECT_TRUE(isActive(first)) << "and has the focus again";

    first->close();
    EXPECT_EQ(single.window(), nullptr) << "forgotten as it closes, before it is deleted";
    QWidget& second = single.show(make);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(second.isVisible());
    EXPECT_TRUE(isActive(&second));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the closed window is deleted";
}

// A window that is hidden rather than deleted as it closes is not shown again: the next show makes a new
// one, and the SingleWindow deletes the window it still holds as it goes.
TEST(WindowFrontTest, AHiddenWindowIsReplacedAndTheLastGoesWithItsSingleWindow) {
    QPointer<QWidget> first;
    QPointer<QWidget> second;
    {
        SingleWindow single;
        first = &single.show([] { return new QWidget; });
        first->close();
        ASSERT_FALSE(first.isNull());
        second = &single.show([] { return new QWidget; });
        EXPECT_NE(second.data(), first.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(first.isNull());
        EXPECT_FALSE(second.isNull());
    }
    EXPECT_TRUE(second.isNull());
}

} // namespace

// The pop-up window that moves by its background: a drag moves it by the pointer's way, other buttons and
// moves without a button do not, and its owner hears of the close.

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "Controls/BackgroundDragWindow.h"

namespace {

void send(QWidget& window, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(global - window.frameGeometry().topLeft()), QPointF(global), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

TEST(BackgroundDragWindowTest, DraggingTheBackgroundMovesTheWindowAndClosingIsReported) {
    BackgroundDragWindow window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 200, 150);
    window.show();
    const QPoint start = window.frameGeometry().topLeft();

    // Without a button held, and with the right button, nothing moves.
    send(window, QEvent::MouseMove, start + QPoint(30, 30), Qt::NoButton, Qt::NoButton);
    send(window, QEvent::MouseButtonPress, start + QPoint(10, 10), Qt::RightButton, Qt::RightButton);
    send(window, QEvent::MouseMove, start + QPoint(40, 40), Qt::NoButton, Qt::RightButton);
    send(window, QEvent::MouseButtonRelease, start + QPoint(40, 40), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(window.frameGeometry().topLeft(), start);

    send(window, QEvent::MouseButtonPress, start + QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    send(window, QEvent::MouseMove, start + QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
    send(window, QEvent::MouseButtonRelease, start + QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.frameGeometry().topLeft(), start + QPoint(50, 30));
    // After the release a move without the button leaves it where it is.
    send(window, QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.frameGeometry().topLeft(), start + QPoint(50, 30));

    int closings = 0;
    window.closing = [&] {
        ++closings;
        EXPECT_TRUE(window.isVisible()) << "the owner hears of it while the window is still up";
    };
    window.close();
    EXPECT_EQ(closings, 1);
}

} // namespace

#pragma once

// Synthetic input for widget tests: mouse presses with chosen timestamps (so that click counting is under
// the test's control), keys, wheel steps and context-menu requests, sent straight to a widget.

#include <functional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

namespace tarn::test {

class WidgetEvents {
public:
    // Each call moves the clock on by step milliseconds, so consecutive clicks count as one double click
    // while step stays below the double-click interval.
    explicit WidgetEvents(quint64 step = 50)
        : step_(step) {}

    // Leaves enough time that the next click starts a new count.
    void pause() { now_ += 10'000; }

    void press(QWidget* target, QPoint position, Qt::MouseButton button = Qt::LeftButton) {
        mouse(target, QEvent::MouseButtonPress, position, button, button);
    }
    void release(QWidget* target, QPoint position, Qt::MouseButton button = Qt::LeftButton) {
        mouse(target, QEvent::MouseButtonRelease, position, button, Qt::NoButton);
    }
    void move(QWidget* target, QPoint position, Qt::MouseButtons buttons) {
        mouse(target, QEvent::MouseMove, position, Qt::NoButton, buttons);
    }
    // Press and release.
    void click(QWidget* target, QPoint position, Qt::MouseButton button = Qt::LeftButton) {
        press(target, position, button);
        release(target, position, button);
    }
    // Two clicks as Qt delivers them: press, release, press, double click, release.
    void doubleClick(QWidget* target, QPoint position) {
        click(target, position);
        press(target, position);
        mouse(target, QEvent::MouseButtonDblClick, position, Qt::LeftButton, Qt::LeftButton);
        release(target, position);
    }
    void tripleClick(QWidget* target, QPoint position) {
        doubleClick(target, position);
        click(target, position);
    }
    // A right click and the context-menu request that follows it.
    void rightClick(QWidget* target, QPoint position) {
        press(target, position, Qt::RightButton);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, position, target->mapToGlobal(position));
        QApplication::sendEvent(target, &menu);
        release(target, position, Qt::RightButton);
    }

    // Returns whether the event was accepted.
    static bool key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    QEvent::Type type = QEvent::KeyPress) {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    void wheel(QWidget* target, QPoint position, QPoint angleDelta, Qt::ScrollPhase phase) {
        QWheelEvent event(position, target->mapToGlobal(position), QPoint(), angleDelta, Qt::NoButton,
                          Qt::NoModifier, phase, false);
        event.setTimestamp(now_ += step_);
        QApplication::sendEvent(target, &event);
    }

private:
    void mouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(position), QPointF(target->mapToGlobal(position)), button, buttons,
                          Qt::NoModifier);
        event.setTimestamp(now_ += step_);
        QApplication::sendEvent(target, &event);
    }

    quint64 step_;
    quint64 now_ = 1'000'000;
};

// Runs answer on the application's modal message box once it is up (a message box's exec() blocks the
// caller, so the answer comes from its event loop).
inline void whenMessageBoxIsUp(std::function<void(QMessageBox&)> answer) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*box);
        }
    });
    poll->start();
}

} // namespace tarn::test

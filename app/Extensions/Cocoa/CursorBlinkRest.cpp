#include "Extensions/Cocoa/CursorBlinkRest.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// A field the user types into has the focus: its cursor blinks. Nothing else needs the rest's timer.
bool textFieldFocused() {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

} // namespace

CursorBlinkRest::CursorBlinkRest(std::chrono::milliseconds rest_after, QObject* parent)
    : QObject(parent)
    , flashTime_(QApplication::cursorFlashTime()) {
    if (flashTime_ <= 0)
        return;
    restTimer_.setSingleShot(true);
    restTimer_.setInterval(rest_after);
    connect(&restTimer_, &QTimer::timeout, this, &CursorBlinkRest::rest);
    qApp->installEventFilter(this);
    if (textFieldFocused())
        restTimer_.start();
}

CursorBlinkRest::~CursorBlinkRest() {
    if (resting_)
        QApplication::setCursorFlashTime(flashTime_);
}

void CursorBlinkRest::install() {
    // Owned by the application object, so gone with it.
    static QPointer<CursorBlinkRest> installed;
    if (!installed)
        installed = new CursorBlinkRest(kRestAfter, qApp);
}

bool CursorBlinkRest::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::FocusIn:
        wake();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CursorBlinkRest::wake() {
    if (resting_) {
        resting_ = false;
        QApplication::setCursorFlashTime(flashTime_);
    }
    // Starting the timer again costs no wake-up: it fires once, the rest's time after the last input.
    if (textFieldFocused())
        restTimer_.start();
    else
        restTimer_.stop();
}

void CursorBlinkRest::rest() {
    resting_ = true;
    // Text fields stop their blink timers and show the cursor steadily.
    QApplication::setCursorFlashTime(0);
}

/*
 * Replaces the button's own activation by mouse, Enter and Space with sendAction(), which opens
 * the stored address after checking it. The handlers leave every other event to QPushButton,
 * including the presses that put the button down.
 */
#include "Controls/OpenUrlButton.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

bool OpenUrlButton::isOpenableUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool OpenUrlButton::sendAction() {
    // The address is checked at each activation, since setUrl() stores it unchecked. Both places
    // parse in strict mode, so the address opened is read just as the one checked.
    if (!url_ || !isOpenableUrl(*url_))
        return false;
    return QDesktopServices::openUrl(QUrl(*url_, QUrl::StrictMode));
}

void OpenUrlButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isDown()) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    setDown(false);
    // A release outside the button cancels the click, but the button must still come up.
    if (hitButton(event->position().toPoint()))
        sendAction();
    event->accept();
}

void OpenUrlButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (autoDefault() || isDefault())) {
        sendAction();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void OpenUrlButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !isDown()) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    setDown(false);
    sendAction();
    event->accept();
}

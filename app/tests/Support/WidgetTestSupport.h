#pragma once

// Helpers for widget tests on the offscreen platform: showing a window with the keyboard focus in one
// of its widgets, and writing a picture of a window into the build folder for a person to look at.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Screenshot.h"

namespace tarn::test {

// Shows widget's window, makes it the active window and gives focusWidget the keyboard focus.
inline bool showWithFocus(QWidget* window, QWidget* focusWidget) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!waitUntil([window] { return window->isActiveWindow(); }, std::chrono::seconds(5)))
        return false;
    focusWidget->setFocus(Qt::OtherFocusReason);
    return waitUntil([focusWidget] { return focusWidget->hasFocus(); }, std::chrono::seconds(5));
}

} // namespace tarn::test

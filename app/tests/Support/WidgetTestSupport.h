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

// The folder for pictures: "screenshots" in the build folder (TARN_BUILD_DIR, set by the test command),
// or in the working folder, which CTest sets inside the build folder.
inline QString screenshotFolder() {
    const QString build = qEnvironmentVariable("TARN_BUILD_DIR");
    return QDir(build.isEmpty() ? QDir::currentPath() : build).filePath(QStringLiteral("screenshots"));
}

// Writes image as name + ".png" into the screenshot folder; returns the file's path, empty on failure.
inline QString saveScreenshot(const QImage& image, const QString& name) {
    const QString folder = screenshotFolder();
    if (!QDir().mkpath(folder))
        return QString();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return image.save(path, "PNG") ? path : QString();
}

// Renders window and writes it as above.
inline QString saveScreenshot(QWidget& window, const QString& name) {
    return saveScreenshot(window.grab().toImage(), name);
}

} // namespace tarn::test

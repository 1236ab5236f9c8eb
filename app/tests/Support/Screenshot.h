#pragma once

// Pictures of widgets for a person to look at: a PNG in the build folder's "screenshots" folder (the
// folder named by TARN_BUILD_DIR, set by the test command, else the test's working folder, which CTest
// puts in the build tree). Tests assert on widgets, never on these pixels.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace tarn::test {

// The folder the pictures go to.
inline QString screenshotFolder() {
    const QString build = qEnvironmentVariable("TARN_BUILD_DIR");
    return QDir(build.isEmpty() ? QDir::currentPath() : build).filePath(QStringLiteral("screenshots"));
}

// Writes image as name + ".png" into the screenshot folder; returns the file's path, empty on failure.
inline QString saveScreenshot(const QImage& image, const QString& name) {
    const QString folder = screenshotFolder();
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return image.save(path, "PNG") ? path : QString();
}

// Lays out and paints widget, then writes it as above.
inline QString saveScreenshot(QWidget& widget, const QString& name) {
    widget.ensurePolished();
    // Nested layouts settle through posted events.
    QCoreApplication::processEvents();
    return saveScreenshot(widget.grab().toImage(), name);
}

} // namespace tarn::test

#pragma once

// Pictures of widgets for a person to look at: a PNG in the build folder's "screenshots" folder (the
// folder named by TARN_BUILD_DIR, else the test's working folder, which CTest puts in the build tree).
// Tests assert on widgets, never on these pixels.

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tarn::test {

// Lays out and paints widget, writes it as name + ".png"; returns the file's path, or empty on failure.
inline QString saveScreenshot(QWidget& widget, const QString& name) {
    const QString build = qEnvironmentVariable("TARN_BUILD_DIR", QDir::currentPath());
    const QString folder = build + QStringLiteral("/screenshots");
    if (!QDir().mkpath(folder))
        return {};
    widget.ensurePolished();
    // Nested layouts settle through posted events.
    QCoreApplication::processEvents();
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return widget.grab().save(file, "PNG") ? file : QString();
}

} // namespace tarn::test

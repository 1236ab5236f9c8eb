/*
 * Keeps a window's geometry in the defaults as four numbers under a key made from name. Restoring
 * goes through savedWindowFrame, so a missing or malformed entry leaves the window as it is.
 */
#include "Extensions/Cocoa/WindowFrameAutosave.h"

#include <QStringList>
#include <QWidget>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

void saveWindowFrame(const QWidget& window, UserDefaults& defaults, const QString& name) {
    // geometry leaves out the title bar, just as setGeometry does, so saving and restoring in turn
    // does not shift the window by its height.
    const QRect frame = window.geometry();
    defaults.set(
        Settings::windowFrame(name),
        QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
}

std::optional<QRect> savedWindowFrame(const UserDefaults& defaults, const QString& name) {
    const std::optional<QString> text = defaults.value(Settings::windowFrame(name));
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = parts[index].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // An empty size is refused, but a negative x or y passes: a screen left of the main one has
    // such positions.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

bool restoreWindowFrame(QWidget& window, const UserDefaults& defaults, const QString& name) {
    const std::optional<QRect> frame = savedWindowFrame(defaults, name);
    if (!frame)
        return false;
    window.setGeometry(*frame);
    return true;
}

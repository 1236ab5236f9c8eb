#include "Platform/FolderConsts.h"

#include <QDir>
#include <QStandardPaths>

namespace Consts {

namespace {

constexpr const char* kApplicationFolder = "/Tarn";

} // namespace

namespace Folders {

QString applicationSupport() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1String(kApplicationFolder);
}

QString configuration() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String(kApplicationFolder);
}

QString logs() {
    // Qt 6.4 has no state location; follow the XDG rule (an absolute $XDG_STATE_HOME, else
    // ~/.local/state) and keep test runs in Qt's private test folders.
    QString state;
    if (QStandardPaths::isTestModeEnabled()) {
        state = QDir::homePath() + QStringLiteral("/.qttest/state");
    } else {
        state = qEnvironmentVariable("XDG_STATE_HOME");
        if (state.isEmpty() || !QDir::isAbsolutePath(state))
            state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return QDir::cleanPath(state) + QLatin1String(kApplicationFolder);
}

} // namespace Folders

} // namespace Consts

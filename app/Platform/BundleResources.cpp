/*
 * Finds files installed with the application by trying folders relative to its executable, and
 * builds the name and version string. resourcePath() reports a missing file as nothing, while
 * resourcePathInBundle() builds on it and always returns a path.
 */
#include "Platform/BundleResources.h"

#include <mutex>
#include <set>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "Platform/Log.h"

namespace {

// The executable's folder is known only once an application object exists; before that the current
// folder stands in.
QString applicationDirectory() {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// The order is the priority, as the first hit wins. An executable in /opt/x/bin also gets
// /opt/x/lib/tarn and /opt/x/share/tarn.
QStringList resourceFolders() {
    const QString base = applicationDirectory();
    return {base, QDir::cleanPath(base + QStringLiteral("/../lib/tarn")),
            QDir::cleanPath(base + QStringLiteral("/../share/tarn"))};
}

} // namespace

std::optional<QString> resourcePath(const QString& name, const QString& subdirectory) {
    for (const QString& folder : resourceFolders()) {
        const QString candidate =
            subdirectory.isEmpty() ? folder + '/' + name : folder + '/' + subdirectory + '/' + name;
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return std::nullopt;
}

QString resourcePathInBundle(const QString& name) {
    if (std::optional<QString> found = resourcePath(name))
        return *found;
    const QString beside =
        QDir::cleanPath(applicationDirectory() + QStringLiteral("/../") + name + '/' + name);
    if (QFileInfo::exists(beside))
        return beside;
    // Shared by all calls, hence the mutex; insert() reports true only for a name not seen before.
    static std::mutex lock;
    static std::set<QString> reported;
    {
        std::lock_guard guard(lock);
        if (reported.insert(name).second)
            TARN_LOG_ERROR("'{}' is missing from the installation of Tarn", name);
    }
    return QDir::cleanPath(applicationDirectory() + '/' + name);
}

QString bundleApplicationInfo() {
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("Tarn");
    QString build = QCoreApplication::applicationVersion();
    if (build.isEmpty())
        build = QStringLiteral("1");
    return name + QLatin1Char('/') + build;
}

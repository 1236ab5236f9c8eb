#include <QApplication>
#include <QDir>

#include "Platform/DesktopAppearance.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"
#include "StartWindow.h"
#include "UI/LogDestinations.h"
#include "UI/WelcomeBanner.h"

namespace {

// The stored choice of git by name, until the git instance setting reads it with its checks.
QString storedGitInstanceName(const UserDefaults& defaults) {
    switch (defaults.integerForKey(QStringLiteral("gitInstanceType"))) {
    case 0:
        return QStringLiteral("system");
    case 2:
        return defaults.stringForKey(QStringLiteral("customGitInstancePath"))
            .value_or(QStringLiteral("internal"));
    case 3:
        return QStringLiteral("brew");
    default:
        return QStringLiteral("internal");
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarn"));
    QApplication::setApplicationVersion(QStringLiteral(TARN_VERSION));
    configureLogDestinations();
    UserDefaults& defaults = UserDefaults::standard();
    registerAppDefaults(defaults);
    DesktopAppearance::shared().apply(
        defaults.stringForKey(QStringLiteral("theme")).value_or(QStringLiteral("system")));
    WelcomeBanner::logWelcome(storedGitInstanceName(defaults), defaults);

    const QStringList arguments = QApplication::arguments();
    const QString path = arguments.size() > 1 ? arguments.at(1) : QDir::currentPath();
    StartWindow window(path);
    window.show();
    return QApplication::exec();
}

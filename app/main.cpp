#include <memory>

#include <QApplication>
#include <QDBusConnection>
#include <QDir>

#include "Controllers/Sheets/ErrorWindowController.h"
#include "Platform/AskPassChannel.h"
#include "Platform/DesktopAppearance.h"
#include "Platform/TarnBus.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"
#include "UI/LogDestinations.h"
#include "UI/WelcomeBanner.h"
#include "UI/WindowManager/Session.h"
#include "UI/WindowManager/TabbedWindowHost.h"
#include "UI/WindowManager/WindowManager.h"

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
    // git and ssh reach this instance for credentials from here on.
    TarnBus::registerNames(QDBusConnection::sessionBus());
    ErrorWindowController::install();
    const std::unique_ptr<AskPassChannel> askPassChannel =
        AskPassChannel::serve(QDBusConnection::sessionBus());

    // The windows of the last run come back; a folder given on the command line opens as a tab.
    WindowManager& windows = WindowManager::shared();
    bool restored = false;
    if (const auto session = Session::read())
        restored = windows.restoreSession(*session);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1 || !restored) {
        const QString path = arguments.size() > 1 ? arguments.at(1) : QDir::currentPath();
        if (!windows.openRepository(path) && windows.managedWindows().empty())
            windows.newWindow();
    }
    const int status = QApplication::exec();
    windows.saveSession();
    TabbedWindowHost::shared().closeAllWindows();
    return status;
}

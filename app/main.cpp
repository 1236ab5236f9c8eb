#include <QApplication>
#include <QDBusConnection>
#include <QTimer>

#include "AppDelegateComposition.h"
#include "Application/TarnApplication.h"
#include "Controllers/WindowManager/TabbedWindowHost.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Git/ChildProcess.h"
#include "Git/Commands/Worktrees/RemoveWorktreeGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Platform/NamedImage.h"
#include "Platform/ProcessMemory.h"
#include "Platform/UrlSession.h"
#include "Platform/UserDefaults.h"
#include "Services/Hosting/AccountsFile.h"
#include "UI/LogDestinations.h"

int main(int argc, char** argv) {
    setUpAllocator();
    TarnApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarn"));
    QApplication::setApplicationVersion(QStringLiteral(TARN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.oskelo.Tarn"));
    QApplication::setWindowIcon(NamedImage::image(QStringLiteral("icon_128x128")));
    const QStringList arguments = QApplication::arguments();

    // One Tarn per desktop session: a second start hands its folders, links and requests over and ends.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (AppDelegate::forwardToRunningInstance(bus, arguments.mid(1)))
        return 0;

    configureLogDestinations();
    // The accounts are read from their file on first use.
    AccountManager::setSharedStore(AccountsFile::store(AccountsFile::standardPath()));
    AppDelegateComposition composition(WindowManager::shared(), UserDefaults::standard(), bus);
    AppDelegate& delegate = composition.delegate();
    // Without a dock Tarn ends with its last window; logout (SIGTERM) ends it the same way.
    QApplication::setQuitOnLastWindowClosed(true);
    // Ends the event loop with the windows still open (QApplication::quit() would close them first), so
    // that the session saved below holds them; a running commit finishes first, within a grace.
    composition.watchTerminationSignals();
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             delegate.applicationDidBecomeActive();
                     });
    QTimer::singleShot(0, &delegate,
                       [&delegate, &arguments] { delegate.applicationDidFinishLaunching(arguments); });
    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    TabbedWindowHost::shared().closeAllWindows();
    // No job may outlive main: they read the defaults, the log and the application object, which go next.
    JobQueue::Registry::shared().endAll(JobQueue::Registry::exitBound);
    // A removal that ended with those jobs may have just started deleting its worktree's files.
    RemoveWorktreeGitCommand::waitForDeletions();
    // No child outlives Tarn either: those of threads that no queue joins, and any started since the
    // delegate asked them to end, get the same SIGTERM and SIGKILL before the process goes.
    endRunningChildrenAndWait(childCancelGrace() + std::chrono::seconds(1));
    endUrlSession();
    return status;
}

#include <algorithm>

#include <QApplication>
#include <QDBusConnection>
#include <QPointer>
#include <QTimer>

#include "AppDelegate.h"
#include "Application/TarnApplication.h"
#include "Application/TerminationSignals.h"
#include "Commands/SimpleCommands/WelcomeWindowHooks.h"
#include "Commands/TabControllerCommands/ShowNewYearNotificationCommand.h"
#include "Controllers/Notifications/NotificationViewController.h"
#include "Controllers/Preferences/PreferencesWindowController.h"
#include "Controllers/Sheets/ErrorWindowController.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/TabbedWindowHost.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Jobs/JobQueue.h"
#include "Platform/NamedImage.h"
#include "Platform/UrlSession.h"
#include "Platform/UserDefaults.h"
#include "Services/Hosting/AccountsFile.h"
#include "Services/Hosting/RemoteServiceNotificationManager.h"
#include "Services/RepositoryManager.h"
#include "UI/LogDestinations.h"
#include "UI/SmallWindows/AboutController.h"
#include "UI/SmallWindows/WelcomeWindowController.h"

int main(int argc, char** argv) {
    // The web pages (the statistics page) share the application's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
    QPointer<WelcomeWindowController> welcomeWindow;
    QPointer<AboutController> aboutWindow;
    AppDelegate::Services services;
    services.showWelcomeWindow = [&welcomeWindow] {
        if (!welcomeWindow) {
            welcomeWindow = new WelcomeWindowController(welcomeWindowRepositoryListHooks(
                RepositoryManager::shared(), [] { QCoreApplication::exit(0); }));
            welcomeWindow->setAttribute(Qt::WA_DeleteOnClose);
        }
        // Over the main window when one is up, rather than at the same place.
        QWidget* over = QApplication::activeWindow();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!over && window->isVisible() && qobject_cast<TabbedMainWindow*>(window))
                over = window;
        }
        welcomeWindow->showCentredOver(over);
    };
    services.hasSourceFolders = [] { return !RepositoryManager::shared().sourceDirs.isEmpty(); };
    services.saveRepositoryList = [] { RepositoryManager::shared().save(); };
    services.repositoryListProblems = [] { return RepositoryManager::shared().loadProblems(); };
    services.closeWelcomeWindow = [&welcomeWindow] {
        if (welcomeWindow)
            welcomeWindow->deleteLater();
    };
    services.menuActions.showAboutWindow = [&aboutWindow] {
        if (!aboutWindow) {
            aboutWindow = new AboutController;
            aboutWindow->setAttribute(Qt::WA_DeleteOnClose);
        }
        aboutWindow->show();
        aboutWindow->raise();
        aboutWindow->activateWindow();
    };
    // One preferences window for the whole run, made on first use.
    std::unique_ptr<PreferencesWindowController> preferencesWindow;
    services.menuActions.preferences = [&preferencesWindow] {
        if (!preferencesWindow)
            preferencesWindow = std::make_unique<PreferencesWindowController>(UserDefaults::standard(),
                                                                              RepositoryManager::shared());
        preferencesWindow->showPreferencesWindow();
    };
    // Open Recent: the known repositories that were opened, the latest first.
    services.menuActions.recentRepositories = [] {
        std::vector<RepositoryManager::Repository> opened;
        for (const RepositoryManager::Repository& repository : RepositoryManager::shared().repositories) {
            if (repository.opened)
                opened.push_back(repository);
        }
        std::stable_sort(opened.begin(), opened.end(),
                         [](const auto& left, const auto& right) { return *left.opened > *right.opened; });
        std::vector<AppDelegateMenu::RecentRepository> entries;
        for (const RepositoryManager::Repository& repository : opened)
            entries.push_back({repository.path, repository.alias});
        return entries;
    };
    services.showNewYearNote = &ShowNewYearNotificationCommand::execute;
    AppDelegate delegate(WindowManager::shared(), UserDefaults::standard(), bus, std::move(services));
    delegate.applicationWillFinishLaunching();
    ErrorWindowController::install();
    // Without a dock Tarn ends with its last window; logout (SIGTERM) ends it the same way.
    QApplication::setQuitOnLastWindowClosed(true);
    // Ends the event loop with the windows still open (QApplication::quit() would close them first), so
    // that the session saved below holds them.
    TerminationSignals terminationSignals([](int) { QCoreApplication::exit(0); });
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             delegate.applicationDidBecomeActive();
                     });
    QTimer::singleShot(0, &delegate,
                       [&delegate, &arguments] { delegate.applicationDidFinishLaunching(arguments); });

    // The hosting services' notifications are polled from the start, every half hour.
    RemoteServiceNotificationManager::shared().setShowList([] {
        NotificationViewController::showNotificationsPopover(RemoteServiceNotificationManager::shared());
    });
    QTimer::singleShot(0, [] { RemoteServiceNotificationManager::shared().start(); });
    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    TabbedWindowHost::shared().closeAllWindows();
    // No job may outlive main: they read the defaults, the log and the application object, which go next.
    JobQueue::Registry::shared().endAll(JobQueue::Registry::exitBound);
    endUrlSession();
    return status;
}

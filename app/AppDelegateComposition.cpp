#include "AppDelegateComposition.h"

#include <algorithm>

#include <QApplication>
#include <QTimer>

#include "Application/AutomaticBackgroundFetchManager.h"
#include "Application/QuitWhileCommitting.h"
#include "Application/RepositoryStatusManager.h"
#include "Application/TerminationSignals.h"
#include "Commands/ApplicationSheetCommands.h"
#include "Commands/CheckForUpdates.h"
#include "Commands/SimpleCommands/WelcomeWindowHooks.h"
#include "Commands/TabControllerCommands/ShowNewYearNotificationCommand.h"
#include "Commands/Wiring/TabCommandsWiring.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Notifications/NotificationViewController.h"
#include "Controllers/Preferences/PreferencesWindowController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/WindowManager/RepositoryTabList.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Extensions/Cocoa/AccessibleApplication.h"
#include "Extensions/Cocoa/AccessibleNames.h"
#include "Extensions/Cocoa/CursorBlinkRest.h"
#include "Platform/ApplicationQuit.h"
#include "Platform/UserDefaults.h"
#include "Services/Hosting/RemoteServiceNotificationManager.h"
#include "Services/RepositoryManager.h"
#include "Services/Updater.h"
#include "UI/SmallWindows/AboutController.h"
#include "UI/SmallWindows/WelcomeWindowController.h"

namespace {

void showNotificationList() {
    NotificationViewController::showNotificationsPopover(RemoteServiceNotificationManager::shared());
}

} // namespace

AppDelegateComposition::AppDelegateComposition(WindowManager& windows, UserDefaults& defaults,
                                               QDBusConnection bus)
    : standardDefaults_(defaults)
    , delegate_(
          std::make_unique<AppDelegate>(windows, defaults, std::move(bus), services(windows, defaults))) {
    // Every tab the manager makes from now on starts its commands through this table. A tab that shows
    // a repository marks it opened in the list that the recent lists read, and the list is saved at once:
    // a crash must not lose the repositories opened since the start.
    const std::shared_ptr<TabCommands> commands = makeTabCommands();
    commands->repositoryList.repositoryShown = [](const QString& path) {
        RepositoryManager::shared().markOpened(path);
        RepositoryManager::shared().save();
    };
    windows.setTabCommands(commands);
    // Quit, and closing the last main window, wait for a running commit or ask first.
    quitWhileCommitting_ = std::make_unique<QuitWhileCommitting>();
    // Quit asks first about what only the tabs hold, as closing them does.
    ApplicationQuit::setDiscardQuestion([&windows] { return windows.host().userMayQuit(); });
    delegate_->applicationWillFinishLaunching();
    ErrorWindowController::install();
    AccessibleApplication::install();
    AccessibleNames::install();
    CursorBlinkRest::install();
    // The status item's activation and a click on a summary notification open the list; the delegate's
    // timer polls.
    RemoteServiceNotificationManager::shared().setShowList(showNotificationList);
    RemoteServiceNotificationManager::shared().listenToActivations();
    // A newer release found by an automatic check is shown on the current tab; the rest is only logged.
    updater_->startAutomaticChecks([&windows](const UpdateCheckResult& result) {
        CheckForUpdates::showResult(result, windows.currentWindowController());
    });
}

AppDelegateComposition::~AppDelegateComposition() {
    terminationSignals_.reset();
    ApplicationQuit::setDiscardQuestion({});
    delegate_.reset();
    quitWhileCommitting_.reset();
    preferencesWindow_.reset();
    updater_.reset();
    if (welcomeWindow_)
        delete welcomeWindow_.data();
}

void AppDelegateComposition::watchTerminationSignals() {
    if (!terminationSignals_)
        terminationSignals_ = std::make_unique<TerminationSignals>(
            [this](int) { quitWhileCommitting_->terminationSignalled(); });
}

AppDelegate::Services AppDelegateComposition::services(WindowManager& windows, UserDefaults& defaults) {
    tabs_ = std::make_unique<RepositoryTabList>(windows);
    automaticFetch_ = std::make_shared<AutomaticBackgroundFetchManager>(*tabs_, defaults);
    statusUpdates_ = std::make_shared<RepositoryStatusManager>(*tabs_, defaults);
    AppDelegate::Services services;
    // The delegate's timers run these: every ten minutes the remotes of the open tabs, every half hour the
    // hosting services' notifications (and once at launch).
    services.automaticFetchTick = [fetch = automaticFetch_] { fetch->updateTimerTick(); };
    services.hostingNotificationsTick = [] { RemoteServiceNotificationManager::shared().refresh(); };
    services.scheduleStatusUpdateIfDue = [updates = statusUpdates_] {
        updates->applicationDidBecomeActive();
    };
    // A clone link opens the clone sheet with the link's address in it.
    services.showCloneSheet = [](TarnWindowController& tab, const QString& address) {
        ShowCloneSheetCommand::shared().execute(tab, address);
    };
    services.showWelcomeWindow = [this] {
        // After what this start queued before it (the windows of the folders it was given), so that it
        // opens over their window and above it, also where no window manager would raise it.
        QTimer::singleShot(0, delegate_.get(), [this] {
            if (!welcomeWindow_) {
                welcomeWindow_ = new WelcomeWindowController(welcomeWindowRepositoryListHooks(
                    RepositoryManager::shared(), [] { ApplicationQuit::request(); }));
                welcomeWindow_->setAttribute(Qt::WA_DeleteOnClose);
            }
            // Over the main window when one is up, rather than at the same place.
            QWidget* over = QApplication::activeWindow();
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!over && window->isVisible() && qobject_cast<TabbedMainWindow*>(window))
                    over = window;
            }
            welcomeWindow_->showCentredOver(over);
        });
    };
    services.hasSourceFolders = [] { return !RepositoryManager::shared().sourceDirs.isEmpty(); };
    services.saveRepositoryList = [] { RepositoryManager::shared().save(); };
    services.repositoryListProblems = [] { return RepositoryManager::shared().loadProblems(); };
    services.closeWelcomeWindow = [this] {
        if (welcomeWindow_)
            welcomeWindow_->deleteLater();
    };
    services.menuActions.showAboutWindow = [this] {
        aboutWindow_.show([] {
            auto* about = new AboutController;
            about->setAttribute(Qt::WA_DeleteOnClose);
            return about;
        });
    };
    services.saveOpenWindows = [this] {
        if (preferencesWindow_)
            preferencesWindow_->saveShownPane();
    };
    services.menuActions.preferences = [this, &defaults] {
        if (!preferencesWindow_)
            preferencesWindow_ =
                std::make_unique<PreferencesWindowController>(defaults, RepositoryManager::shared());
        preferencesWindow_->showPreferencesWindow();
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
    // Only an update feed that the user set gives something to check.
    updater_ = std::make_unique<Updater>(defaults);
    services.menuActions.checkForUpdates = [this, &windows] {
        updater_->checkForUpdates([&windows](const UpdateCheckResult& result) {
            CheckForUpdates::showResult(result, windows.currentWindowController());
        });
    };
    services.menuActions.canCheckForUpdates = [this] { return updater_->feedUrl().has_value(); };
    // Where the desktop has no tray for the status item, the menu is the way to the list.
    services.menuActions.showNotificationList = showNotificationList;
    services.showNewYearNote = &ShowNewYearNotificationCommand::execute;
    return services;
}

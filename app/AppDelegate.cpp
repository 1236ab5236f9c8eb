#include "AppDelegate.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>

#include "Commands/FileHistory.h"
#include "Commands/TabControllerCommands/AskPassSheetPresenter.h"
#include "Commands/TabControllerCommands/HandleAskPassCommand.h"
#include "Commands/TabControllerCommands/TarnCliRequest/TarnCliRequest.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Git/ChildProcess.h"
#include "Git/Commands/Worktrees/RemoveWorktreeGitCommand.h"
#include "Git/GitSystemConfig.h"
#include "Platform/AskPassChannel.h"
#include "Platform/BundleResources.h"
#include "Platform/DesktopAppearance.h"
#include "Platform/Keychain.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/StoredFileProblems.h"
#include "Platform/TarnBus.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"
#include "UI/NotificationNames.h"
#include "UI/WelcomeBanner.h"
#include "UI/WindowManager/Session.h"

namespace {

AppDelegate*& sharedDelegate() {
    static AppDelegate* delegate = nullptr;
    return delegate;
}

// Where the AI service's token was kept before it moved to the accounts.
const QString openAiApiBaseAddress = QStringLiteral("https://api.openai.com/v1");

// The stored choice of git by name, as the start-up banner shows it.
QString storedGitInstanceName(const UserDefaults& defaults) {
    switch (defaults.value(Settings::gitInstanceType)) {
    case GitInstanceKind::system:
        return QStringLiteral("system");
    case GitInstanceKind::custom:
        return defaults.value(Settings::customGitInstancePath).value_or(QStringLiteral("internal"));
    case GitInstanceKind::brew:
        return QStringLiteral("brew");
    case GitInstanceKind::local:
        break;
    }
    return QStringLiteral("internal");
}

QString quotedList(const QStringList& items) {
    QStringList quoted;
    for (const QString& item : items)
        quoted.append(QLatin1Char('"') + item + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

bool isLink(const QString& argument) {
    return argument.startsWith(QStringLiteral("x-github-client:")) ||
           argument.startsWith(QStringLiteral("sourcetree:"));
}

// What a tarn_cli request shows in the tab it opened: the local changes, the commit list, or a file's
// history once the tab has its first snapshot.
TarnCliRequest::Views tarnCliViews() {
    return {
        .showLocalChanges =
            [](RepositoryTabHost& tab) {
                if (TabViews* controller = tab.repositoryController())
                    controller->showLocalChanges(false);
            },
        .showRevisionList =
            [](RepositoryTabHost& tab) {
                if (TabViews* controller = tab.repositoryController())
                    controller->showRevisionList(false);
            },
        .showFileHistory =
            [](RepositoryTabHost& tab, const QString& absolutePath) {
                if (TabViews* controller = tab.repositoryController())
                    FileHistory::shared().showPathOnceLoaded(*controller, absolutePath);
            },
    };
}

// The tab the credential prompt shows on: the current main window's tab, else the first open one.
SheetHost* credentialPromptHost(WindowManager& manager) {
    if (TarnWindowController* current = manager.currentWindowController())
        return current;
    for (TarnWindowController* window : manager.managedWindows()) {
        if (window)
            return window;
    }
    return nullptr;
}

} // namespace

AppDelegate::AppDelegate(WindowManager& windows, UserDefaults& defaults, QDBusConnection bus,
                         Services services)
    : windows_(windows)
    , defaults_(defaults)
    , bus_(std::move(bus))
    , services_(std::move(services)) {
    automaticFetchTimer_.setInterval(automaticFetchIntervalSeconds * 1000);
    hostingNotificationsTimer_.setInterval(hostingNotificationsIntervalSeconds * 1000);
    TarnCliRequest::shared().setWindowManager(&windows_);
    TarnCliRequest::shared().setViews(tarnCliViews());
    sharedDelegate() = this;
}

AppDelegate::~AppDelegate() {
    TarnCliRequest::shared().setWindowManager(nullptr);
    if (promptPresenter_ && HandleAskPassCommand::promptPresenter() == promptPresenter_)
        HandleAskPassCommand::setPromptPresenter(nullptr);
    if (sharedDelegate() == this)
        sharedDelegate() = nullptr;
}

AppDelegate* AppDelegate::shared() {
    return sharedDelegate();
}

bool AppDelegate::forwardToRunningInstance(QDBusConnection bus, const QStringList& arguments) {
    QDBusConnectionInterface* interface = bus.isConnected() ? bus.interface() : nullptr;
    if (!interface)
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        interface->registerService(TarnBus::serviceName(), QDBusConnectionInterface::DontQueueService,
                                   QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return false;
    // The running Tarn has another working directory: folders travel as absolute paths.
    QStringList forwarded;
    for (const QString& argument : arguments) {
        const bool keep = argument.startsWith(QLatin1Char('-')) || isLink(argument) ||
                          argument.contains(QStringLiteral("://")) ||
                          TarnCliRequest::shared().isRequest(argument);
        forwarded.append(keep ? argument : QDir::cleanPath(QFileInfo(argument).absoluteFilePath()));
    }
    return TarnApplicationChannel::forwardArguments(bus, forwarded);
}

void AppDelegate::applicationWillFinishLaunching() {
    defaults_.set(Settings::NSQuitAlwaysKeepsWindows, true);
    registerAppDefaults(defaults_);
    // git and ssh ask this instance for credentials, tarn_cli and second starts reach it from here on;
    // what arrives before the launch has finished waits for it in the event loop.
    askPassChannel_ = AskPassChannel::serve(bus_, HandleAskPassCommand::executeOnAskPassQueue);
    // On the tabs of this delegate's windows; the prompts find none once it has gone.
    promptPresenter_ =
        std::make_shared<AskPassSheetPresenter>([this] { return credentialPromptHost(windows_); });
    HandleAskPassCommand::setPromptPresenter(promptPresenter_);
    applicationChannel_ = TarnApplicationChannel::serve(
        bus_,
        [this](const QString& request, TarnApplicationChannel::Done done) {
            tarnApiRequest(request, std::move(done));
        },
        [this](const QStringList& forwarded) { handleArguments(forwarded); });
    TarnBus::registerNames(bus_);
    runMigrations(defaults_);
}

void AppDelegate::runMigrations(UserDefaults& defaults) {
    if (!defaults.value(Settings::migratedToTarn2_15)) {
        const bool dark = defaults.value(Settings::appearance) == AppearanceType::dark;
        defaults.set(Settings::theme, dark ? QStringLiteral("dark") : QStringLiteral("system"));
        defaults.set(Settings::fetchAllTags, defaults.value(Settings::fetchSheetFetchAllTags));
        defaults.set(Settings::migratedToTarn2_15, true);
    }
    if (!defaults.value(Settings::migratedToTarn2_41)) {
        const qint64 count = defaults.value(Settings::maxCommitCount);
        defaults.set(Settings::maxCommitCount, std::max<qint64>(count, 100000));
        defaults.set(Settings::migratedToTarn2_41, true);
    }
    if (!defaults.value(Settings::migratedToTarn2_64)) {
        defaults.reset(Settings::openAiLoggedIn);
        const QString service =
            QStringLiteral("tarn:") + openAiApiBaseAddress + QStringLiteral(".generic.accesstoken");
        if (const auto removed = Keychain::remove(service, QStringLiteral("generic")); !removed)
            TARN_LOG_ERROR("Cannot remove the old AI token: {}", removed.error().description());
        defaults.set(Settings::migratedToTarn2_64, true);
    }
}

int AppDelegate::appearanceCode(const std::optional<QString>& theme) {
    if (theme == QStringLiteral("light"))
        return 0;
    if (theme == QStringLiteral("dark"))
        return 1;
    return 2;
}

QString AppDelegate::applicationInfo() {
    return bundleApplicationInfo();
}

bool AppDelegate::isNewYearPeriod(int year, const QDate& today) {
    if (today.year() == year && today.dayOfYear() < 8)
        return true;
    return today.year() == year - 1 && today.month() == 12 && today.day() == 31;
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& arguments) {
    static const QString themes[] = {QStringLiteral("light"), QStringLiteral("dark"),
                                     QStringLiteral("system")};
    DesktopAppearance::shared().apply(themes[appearanceCode(defaults_.value(Settings::theme))]);

    welcomeCompletedObserver_ = NotificationCenter::defaultCenter().addObserver(
        NotificationName::welcomeCompleted(), [this](const Notification&) { welcomeCompleted(); });

    AppDelegateMenu::Actions menuActions = services_.menuActions;
    if (!menuActions.showQuickOpenWindow)
        menuActions.showQuickOpenWindow = [this] {
            if (TarnWindowController* tab = windows_.currentWindowController();
                tab && tab->isActionEnabled(TabAction::showQuickOpenWindow))
                tab->perform(TabAction::showQuickOpenWindow);
        };
    if (!menuActions.showOpeningError)
        menuActions.showOpeningError = [this](const ResultError& error) { showOpeningError(error); };
    mainMenu_ = std::make_unique<AppDelegateMenu>(windows_, std::move(menuActions));
    mainMenu_->installOnMainWindows();

    WelcomeBanner::logWelcome(storedGitInstanceName(defaults_), defaults_);
    GitSystemConfig::refresh();

    automaticFetchTimer_.stop();
    QObject::connect(&automaticFetchTimer_, &QTimer::timeout, this, [this] {
        if (services_.automaticFetchTick)
            services_.automaticFetchTick();
    });
    automaticFetchTimer_.start();
    QObject::connect(&hostingNotificationsTimer_, &QTimer::timeout, this, [this] {
        if (services_.hostingNotificationsTick)
            services_.hostingNotificationsTick();
    });
    hostingNotificationsTimer_.start();
    if (services_.hostingNotificationsTick)
        services_.hostingNotificationsTick();

    if (arguments.size() >= 2) {
        TARN_LOG_INFO("Command line arguments: '{}'", quotedList(arguments));
        handleArguments(arguments.mid(1));
    }
    // After the session is back, so that the error window has a tab to show on; the settings files read
    // until then (the preferences, the session) are told with the repository list. A file that fails
    // later (a save on a full disk, a repository's damaged settings) is told when it does.
    const QStringList listProblems =
        services_.repositoryListProblems ? services_.repositoryListProblems() : QStringList();
    QMetaObject::invokeMethod(
        this,
        [this, listProblems] {
            showStoredFileProblems(listProblems);
            storedFileProblemObserver_ = NotificationCenter::defaultCenter().addObserver(
                StoredFileProblems::notificationName(), [this](const Notification&) {
                    QMetaObject::invokeMethod(
                        this, [this] { showStoredFileProblems({}); }, Qt::QueuedConnection);
                });
        },
        Qt::QueuedConnection);

    if (const auto session = Session::read()) {
        if (windows_.restoreSession(*session))
            return;
    }
    if (hasSourceFolders())
        windows_.newWindow();
    else
        showWelcomeWindow();
}

void AppDelegate::showStoredFileProblems(QStringList problems) {
    // Without a tab they wait (a report while the last window closes is not worth a new window).
    if (problems.isEmpty() && !firstTarnWindowController())
        return;
    problems += StoredFileProblems::takePending();
    if (!problems.isEmpty())
        showOpeningError(ResultError::generic(problems.join(u'\n')));
}

bool AppDelegate::hasSourceFolders() const {
    return services_.hasSourceFolders && services_.hasSourceFolders();
}

void AppDelegate::showWelcomeWindow() {
    TARN_LOG_INFO("No source folder yet: showing the welcome window");
    welcomeWindowShown_ = true;
    if (services_.showWelcomeWindow) {
        services_.showWelcomeWindow();
        return;
    }
    // Until the welcome window's set-up exists, its end follows at once: the first main window opens.
    welcomeCompleted();
}

void AppDelegate::welcomeCompleted() {
    if (services_.closeWelcomeWindow)
        services_.closeWelcomeWindow();
    welcomeWindowShown_ = false;
    // A main window opened meanwhile (for a folder given at start, or to show why it could not be opened)
    // comes forward, a repository's first; only without one does a new window open.
    const std::vector<TarnWindowController*> open = windows_.managedWindows();
    const auto repository = std::find_if(
        open.begin(), open.end(), [](const TarnWindowController* tab) { return bool(tab->gitModule()); });
    if (repository != open.end()) {
        windows_.host().makeKeyAndOrderFront(**repository);
        return;
    }
    if (!open.empty()) {
        windows_.host().makeKeyAndOrderFront(*open.front());
        return;
    }
    // The first main window, with the repository browser over the repositories the rescan found.
    windows_.newWindow();
}

bool AppDelegate::applicationShouldOpenUntitledFile() {
    if (!windows_.managedWindows().empty()) {
        if (TarnWindowController* front = firstTarnWindowController())
            windows_.host().makeKeyAndOrderFront(*front);
        return false;
    }
    if (hasSourceFolders()) {
        if (auto closed = windows_.sessionFromRecentlyClosedWindows();
            closed && windows_.restoreSession(*closed))
            return true;
        windows_.newWindow();
        return true;
    }
    showWelcomeWindow();
    return false;
}

void AppDelegate::applicationDidBecomeActive() {
    if (!defaults_.value(Settings::disableAutomaticStatusUpdate) && services_.scheduleStatusUpdateIfDue)
        services_.scheduleStatusUpdateIfDue();
    TarnWindowController* tab = windows_.currentWindowController();
    if (!tab || !tab->gitModule())
        return;
    const Settings::Setting<bool>& done = Settings::congratulationsDone2026;
    if (!defaults_.value(done) && isNewYearPeriod(2026, QDate::currentDate())) {
        defaults_.set(done, true);
        if (services_.showNewYearNote)
            services_.showNewYearNote(*tab, 2026);
    }
}

void AppDelegate::applicationWillTerminate() {
    // Quitting ends the event loop with the windows open, so no window closes to write its edits.
    if (services_.saveOpenWindows)
        services_.saveOpenWindows();
    if (services_.saveRepositoryList)
        services_.saveRepositoryList();
    windows_.saveSession();
    defaults_.synchronize();
    // No git outlives Tarn: those still running get SIGTERM now and SIGKILL after the grace, while main
    // waits for the jobs that run them.
    endRunningChildren();
    // The files of a worktree deleted just before are gone before Tarn is.
    RemoveWorktreeGitCommand::waitForDeletions();
}

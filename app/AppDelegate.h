#pragma once

// The spine of the application: it prepares the user defaults before launch (registration and the
// one-time migrations), then wires the bus channels, the timers and the services of the running
// application and decides what the user sees first (the restored session, a new main window, or the
// welcome window). It also takes what reaches Tarn from outside (tarn_cli requests, clone links and
// folders, given to this start or forwarded by a second one) and saves the repository list and the
// window session when the application ends.
//
// What other parts of the application provide (the repository list, the welcome window, the clone sheet,
// the automatic fetch and the hosting-service notifications) is reached through Services, so that each
// is plugged in where it is built. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "AppDelegateMenu.h"
#include "Models/ResultError.h"
#include "Platform/NotificationCenter.h"
#include "Platform/TarnApplicationChannel.h"

class AskPassChannel;
class AskPassPromptPresenter;
class TarnWindowController;
class UserDefaults;
class WindowManager;

class AppDelegate : public QObject {
public:
    struct Services {
        // Whether the repository list has at least one source folder.
        std::function<bool()> hasSourceFolders;
        std::function<void()> saveRepositoryList;
        // Writes what a window still open at the end holds and writes only as it closes (the preferences
        // window's shown pane).
        std::function<void()> saveOpenWindows;
        // What the repository list could not take from its file when it loaded (entries left out, the
        // file set aside); shown in the error window once the launch has shown its windows.
        std::function<QStringList()> repositoryListProblems;
        // Shows the welcome window, whose set-up posts "welcomeCompleted" when it is done.
        std::function<void()> showWelcomeWindow;
        std::function<void()> closeWelcomeWindow;
        // The clone sheet on tab, with address filled in.
        std::function<void(TarnWindowController& tab, const QString& address)> showCloneSheet;
        std::function<void()> automaticFetchTick;
        std::function<void()> hostingNotificationsTick;
        // Runs the status update of the open repositories when it is due.
        std::function<void()> scheduleStatusUpdateIfDue;
        // The new-year note for the repository of tab.
        std::function<void(TarnWindowController& tab, int year)> showNewYearNote;
        // The application-wide menu commands that other parts provide.
        AppDelegateMenu::Actions menuActions;
    };

    static constexpr int automaticFetchIntervalSeconds = 600;
    static constexpr int hostingNotificationsIntervalSeconds = 1800;

    AppDelegate(WindowManager& windows, UserDefaults& defaults, QDBusConnection bus, Services services = {});
    ~AppDelegate() override;

    // The delegate of the running application; none before one is made.
    static AppDelegate* shared();

    // A second start: hands arguments (without the program) to the Tarn that owns the shared bus name and
    // answers true; false when this start is the running Tarn.
    static bool forwardToRunningInstance(QDBusConnection bus, const QStringList& arguments);

    // Start-up and shut-down
    void applicationWillFinishLaunching();
    // arguments: the process's, the program first.
    void applicationDidFinishLaunching(const QStringList& arguments);
    // No window is open and the user starts Tarn again; true when a main window opened.
    bool applicationShouldOpenUntitledFile();
    void applicationDidBecomeActive();
    // Saves what the open windows hold, the repository list, the session and the defaults, and ends the
    // child processes still running.
    void applicationWillTerminate();
    void welcomeCompleted();

    static void runMigrations(UserDefaults& defaults);
    // The stored theme as 0 (light), 1 (dark) or 2 (follow the desktop).
    static int appearanceCode(const std::optional<QString>& theme);
    // "Tarn/" and the build.
    static QString applicationInfo();
    // 1 to 7 January of year, or 31 December of the year before.
    static bool isNewYearPeriod(int year, const QDate& today);

    // What reaches Tarn from outside
    void tarnApiRequest(const QString& request, TarnApplicationChannel::Done done = {});
    // The arguments of this start or of a second one: request texts, clone links and folders.
    void handleArguments(const QStringList& arguments);
    void handleURLEvent(const std::optional<QString>& link);
    // The clone address of a link Tarn answers for; none for other links and for addresses that git
    // must not be given (see the source).
    static std::optional<QString> cloneAddress(const QString& link);
    // Each one opens as a repository tab; one that cannot be opened shows why in the error window.
    void openURLs(const QList<QUrl>& urls);
    void openFiles(const QStringList& paths);
    // Shows error in the error window over the front-most tab, opening a main window first when none
    // is open (at a first start only the welcome window may be up).
    void showOpeningError(const ResultError& error);
    // The tab of the front-most main window.
    TarnWindowController* firstTarnWindowController() const;

    const QTimer& automaticFetchTimer() const { return automaticFetchTimer_; }
    const QTimer& hostingNotificationsTimer() const { return hostingNotificationsTimer_; }
    bool welcomeWindowShown() const { return welcomeWindowShown_; }
    // What the composition plugged in.
    const Services& services() const { return services_; }
    // The main menu, from the end of the launch on.
    AppDelegateMenu* mainMenu() const { return mainMenu_.get(); }

private:
    bool hasSourceFolders() const;
    void showWelcomeWindow();
    // Shows problems with what the preferences, session and settings files hold, with those
    // StoredFileProblems has waiting, in the error window.
    void showStoredFileProblems(QStringList problems);

    WindowManager& windows_;
    UserDefaults& defaults_;
    QDBusConnection bus_;
    Services services_;
    std::unique_ptr<TarnApplicationChannel> applicationChannel_;
    std::unique_ptr<AskPassChannel> askPassChannel_;
    // The credential prompts' window, over this delegate's windows while it lives.
    std::shared_ptr<AskPassPromptPresenter> promptPresenter_;
    std::unique_ptr<AppDelegateMenu> mainMenu_;
    QTimer automaticFetchTimer_;
    QTimer hostingNotificationsTimer_;
    ObserverToken welcomeCompletedObserver_;
    ObserverToken storedFileProblemObserver_;
    bool welcomeWindowShown_ = false;
};

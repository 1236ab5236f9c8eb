#pragma once

// The running application as main builds it: the application delegate with every service, menu action and
// hook that the other parts provide, the error window, and the way to the hosting-service notification
// list. main and the tests of the application's wiring build it through this one type, so that what a
// test walks is what the user gets. It owns the application-wide windows it makes on first use (welcome,
// about, preferences) and the updater. Main thread only.

#include <memory>

#include <QDBusConnection>
#include <QPointer>

#include "AppDelegate.h"
#include "Controls/WindowFront.h"
#include "Platform/UserDefaults.h"

class AutomaticBackgroundFetchManager;
class RepositoryStatusManager;
class RepositoryTabList;
class PreferencesWindowController;
class QuitWhileCommitting;
class TerminationSignals;
class Updater;
class UserDefaults;
class WelcomeWindowController;
class WindowManager;

class AppDelegateComposition {
public:
    // Builds the delegate over windows, defaults and bus and prepares the launch
    // (applicationWillFinishLaunching); the launch itself is the caller's, on the event loop. defaults is
    // the application's store while the composition lives (UserDefaults::standard()).
    AppDelegateComposition(WindowManager& windows, UserDefaults& defaults, QDBusConnection bus);
    ~AppDelegateComposition();
    AppDelegateComposition(const AppDelegateComposition&) = delete;
    AppDelegateComposition& operator=(const AppDelegateComposition&) = delete;

    AppDelegate& delegate() { return *delegate_; }
    // What holds the end while a commit runs.
    QuitWhileCommitting& quitWhileCommitting() { return *quitWhileCommitting_; }

    // Turns SIGTERM (the desktop's logout), SIGINT and SIGHUP into the application's end, on the event
    // loop: at once, or once a running commit has finished (QuitWhileCommitting). What main does; one
    // composition at a time may watch them.
    void watchTerminationSignals();

private:
    AppDelegate::Services services(WindowManager& windows, UserDefaults& defaults);

    // First, so that everything the composition makes reads the store it was given.
    UserDefaults::ScopedStandard standardDefaults_;

    // The tabs as the background fetch and the status updates see them.
    std::unique_ptr<RepositoryTabList> tabs_;
    std::shared_ptr<AutomaticBackgroundFetchManager> automaticFetch_;
    std::shared_ptr<RepositoryStatusManager> statusUpdates_;
    QPointer<WelcomeWindowController> welcomeWindow_;
    SingleWindow aboutWindow_;
    // One preferences window for the whole run, made on first use.
    std::unique_ptr<PreferencesWindowController> preferencesWindow_;
    // Checks the update feed, when one is set: on "Check for Updates…" and, while the user wants it, on
    // the interval.
    std::unique_ptr<Updater> updater_;
    // Asks before the application ends while a commit runs (ApplicationQuit's guard).
    std::unique_ptr<QuitWhileCommitting> quitWhileCommitting_;
    std::unique_ptr<TerminationSignals> terminationSignals_;
    std::unique_ptr<AppDelegate> delegate_;
};
